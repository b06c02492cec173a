/*
 * Turns the text of a printer reply into a filled structure or an error result. Both readers first
 * split the reply into frames and comma-separated fields, which are views into the caller's text
 * and hold no copies. The status reader then walks tables that pair a field's position with a
 * member and a value rule, while the info reader picks its fields by index. Results gather in a
 * local structure that is assigned to the caller's at the very end, so a failure part way leaves
 * the caller's data as it was.
 */
#include "host_reply.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/result.h"

namespace marlix::job {
namespace {

constexpr char kStart = '\x02';
constexpr char kEnd = '\x03';

using Fields = std::vector<std::string_view>;

// Gives nullopt when a frame does not begin with the start byte, has no end byte, or holds a
// second start byte. An empty reply gives an empty list instead, which the readers then refuse by
// its frame count. The views point into `reply`, so its text must outlive the result.
std::optional<std::vector<Fields>> frames_of(std::string_view reply) {
  std::vector<Fields> frames;
  while (!reply.empty()) {
    const std::size_t end = reply.find(kEnd);
    if (reply.front() != kStart || end == std::string_view::npos) return std::nullopt;
    Fields fields;
    // The start byte was checked above, so `end` is at least 1 and the subtraction cannot wrap.
    // With "a,b" between the two bytes, `end` is 4 and the text is the 3 characters from index 1.
    std::string_view text = reply.substr(1, end - 1);
    if (text.find(kStart) != std::string_view::npos) return std::nullopt;
    for (std::size_t comma; (comma = text.find(',')) != std::string_view::npos;) {
      fields.push_back(text.substr(0, comma));
      text.remove_prefix(comma + 1);
    }
    // What follows the last comma is a field too, even when empty: "a,,b" gives three fields, and
    // a frame with nothing in it gives one empty field.
    fields.push_back(text);
    frames.push_back(std::move(fields));
    reply.remove_prefix(end + 1);
    // Line ends between frames are optional here, and any run of them is skipped.
    while (!reply.empty() && (reply.front() == '\r' || reply.front() == '\n'))
      reply.remove_prefix(1);
  }
  return frames;
}

// A field of decimal digits only, as an int.
std::optional<int> number_of(std::string_view field) {
  int value = 0;
  // from_chars would accept a leading minus and stop quietly at the first other character, so "-5"
  // and "12x" are ruled out by this test. Leading zeros pass: "030" reads as 30.
  const bool digits_only = !field.empty() && std::all_of(field.begin(), field.end(), [](char c) {
    return c >= '0' && c <= '9';
  });
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
  // The error covers digits that do not fit an int, such as "99999999999".
  if (!digits_only || error != std::errc()) return std::nullopt;
  return value;
}

// A flag must be 0 or 1, a number may be any non-negative int, and an unused field is accepted
// whatever it holds.
enum class Kind { kUnused, kFlag, kNumber };

// `member` is null for kUnused entries; read_field returns before using it, and that order must
// stay.
struct StatusField {
  int marlix_printer_status::*member;
  Kind kind;
};

using S = marlix_printer_status;
// An entry's place in the table is the field's place in the frame, and the table's length is the
// field count the frame must have. Unused positions therefore need their entry: dropping one would
// shift the members after it.
constexpr StatusField kFirstFrame[] = {{&S::communication_settings, Kind::kNumber},
                                       {&S::paper_out, Kind::kFlag},
                                       {&S::paused, Kind::kFlag},
                                       {&S::label_length, Kind::kNumber},
                                       {&S::formats_in_buffer, Kind::kNumber},
                                       {&S::buffer_full, Kind::kFlag},
                                       {&S::diagnostic_mode, Kind::kFlag},
                                       {&S::partial_format, Kind::kFlag},
                                       {nullptr, Kind::kUnused},
                                       {&S::corrupt_memory, Kind::kFlag},
                                       {&S::under_temperature, Kind::kFlag},
                                       {&S::over_temperature, Kind::kFlag}};
constexpr StatusField kSecondFrame[] = {{&S::function_settings, Kind::kNumber},
                                        {nullptr, Kind::kUnused},
                                        {&S::head_up, Kind::kFlag},
                                        {&S::ribbon_out, Kind::kFlag},
                                        {&S::thermal_transfer, Kind::kFlag},
                                        {&S::print_mode, Kind::kNumber},
                                        {&S::print_width_mode, Kind::kNumber},
                                        {&S::label_waiting, Kind::kFlag},
                                        {&S::labels_remaining, Kind::kNumber},
                                        {&S::format_while_printing, Kind::kFlag},
                                        {&S::graphics_stored, Kind::kNumber}};
constexpr StatusField kThirdFrame[] = {{&S::password, Kind::kNumber},
                                       {&S::static_memory_installed, Kind::kFlag}};
// In frame order; its size is the number of frames read_status_reply demands, so it has to agree
// with kStatusFrames, which decides how many frames are waited for.
constexpr std::span<const StatusField> kStatusLayout[] = {kFirstFrame, kSecondFrame, kThirdFrame};

bool read_field(std::string_view text, const StatusField& field, S& status) {
  if (field.kind == Kind::kUnused) return true;
  const std::optional<int> value = number_of(text);
  if (!value || (field.kind == Kind::kFlag && *value > 1)) return false;
  status.*field.member = *value;
  return true;
}

// Copies `text` into a field of `N` bytes; false when it does not fit with its terminator.
template <std::size_t N>
bool copy_text(std::string_view text, char (&field)[N]) {
  // Equality fails as well, because the terminator needs a byte: a 4-byte field takes at most 3
  // characters.
  if (text.size() >= N) return false;
  text.copy(field, text.size());
  field[text.size()] = '\0';
  return true;
}

// "8192KB" or "8192".
std::optional<int> memory_of(std::string_view field) {
  // A bare "KB" leaves an empty field, which number_of refuses.
  if (field.ends_with("KB")) field.remove_suffix(2);
  return number_of(field);
}

}  // namespace

int read_status_reply(std::string_view reply, marlix_printer_status& status) {
  const std::optional<std::vector<Fields>> frames = frames_of(reply);
  if (!frames) return result::kStatusReplyMalformed;
  if (frames->size() != std::size(kStatusLayout)) return result::kStatusReplyFieldCount;
  S read{};
  for (std::size_t f = 0; f < frames->size(); ++f) {
    const Fields& fields = (*frames)[f];
    // Checked before the inner loop, which indexes the table with the reply's field positions.
    if (fields.size() != kStatusLayout[f].size()) return result::kStatusReplyFieldCount;
    for (std::size_t i = 0; i < fields.size(); ++i)
      if (!read_field(fields[i], kStatusLayout[f][i], read)) return result::kStatusReplyMalformed;
  }
  status = read;
  return 0;
}

int read_info_reply(std::string_view reply, marlix_printer_info& info) {
  const std::optional<std::vector<Fields>> frames = frames_of(reply);
  if (!frames) return result::kStatusReplyMalformed;
  constexpr std::size_t kFixedFields = 4;  // model, firmware, dots per millimetre, memory
  // Fields beyond the fourth are allowed, as they belong to the options.
  if (frames->size() != 1 || frames->front().size() < kFixedFields)
    return result::kStatusReplyFieldCount;
  const Fields& fields = frames->front();
  marlix_printer_info read{};
  const std::optional<int> dots = number_of(fields[2]);
  const std::optional<int> memory = memory_of(fields[3]);
  // The options are the rest of the frame, commas and all.
  const std::string_view frame = reply.substr(1, reply.find(kEnd) - 1);
  // Stays empty when the frame has just the four fixed fields. Otherwise the fifth field's offset
  // marks the start: in "M,1.0,8,8192KB,a,b" it is 15, so the options are "a,b". The pointer
  // subtraction is valid because both views lie in `reply`.
  std::string_view options;
  if (fields.size() > kFixedFields)
    options = frame.substr(static_cast<std::size_t>(fields[kFixedFields].data() - frame.data()));
  // A text too long for its member makes the whole reply malformed; it is not shortened to fit.
  if (!dots || !memory || !copy_text(fields[0], read.model) ||
      !copy_text(fields[1], read.firmware) || !copy_text(options, read.options))
    return result::kStatusReplyMalformed;
  read.dots_per_mm = *dots;
  read.memory_kb = *memory;
  info = read;
  return 0;
}

}  // namespace marlix::job
