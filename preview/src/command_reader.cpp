/*
 * Cuts a printer stream into commands and splits their parameter text. Each call to next resumes
 * at at_, skips to a prefix, reads the name and then takes the parameters up to the following
 * prefix, or up to a counted end when binary_length recognises raw graphic data. at_ and
 * cut_short_ carry the state between calls.
 */
#include "command_reader.h"

#include <algorithm>
#include <charconv>

namespace marlix::preview {
namespace {

char upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

bool CommandReader::next(Command& command) {
  while (at_ < stream_.size() && !is_prefix(stream_[at_])) ++at_;
  if (at_ >= stream_.size()) return false;
  command.offset = at_;
  command.prefix = stream_[at_] == tilde_ ? '~' : '^';
  // Line ends between the prefix and the name are ignored like everywhere else.
  std::string name;
  std::size_t p = at_ + 1;
  while (p < stream_.size() && name.size() < 2) {
    const char c = stream_[p];
    if (c == '\r' || c == '\n') {
      ++p;
      continue;
    }
    if (is_prefix(c)) break;
    name.push_back(upper(c));
    ++p;
    // ^A is followed directly by the font letter, except for ^A@.
    if (name == "A" && command.prefix == '^' && (p >= stream_.size() || stream_[p] != '@')) break;
  }
  // at_ stops on the second prefix, so the next call starts with that command.
  if (name.size() < 2 && name != "A") {
    at_ = p;
    if (p >= stream_.size()) {
      cut_short_ = true;
      return false;
    }
    command.name = name;  // a prefix right before another one: reported as unknown
    command.params = {};
    return true;
  }
  command.name = std::move(name);
  const std::size_t params_start = p;
  std::size_t end = params_start;
  // Raw data may contain prefix characters, so its end comes from the byte count; 0 means scan for
  // a prefix.
  if (const std::size_t binary = binary_length(command, params_start); binary > 0) {
    end = std::min(stream_.size(), binary);
    if (binary > stream_.size()) cut_short_ = true;
  } else {
    while (end < stream_.size() && !is_prefix(stream_[end])) ++end;
  }
  command.params = stream_.substr(params_start, end - params_start);
  at_ = end;
  return true;
}

// The result is an end position in the stream, not a length. With ^GFB,5,5,1, at offset 0 the data
// starts at 11 and the result is 16.
std::size_t CommandReader::binary_length(const Command& command, std::size_t params_start) const {
  // ^GFB,bytes,total,row,DATA and ^GFC,...: `bytes` raw bytes follow the fourth comma.
  if (command.name != "GF" || params_start >= stream_.size()) return 0;
  const char form = upper(stream_[params_start]);
  if (form != 'B' && form != 'C') return 0;
  std::size_t p = params_start;
  long long bytes = -1;
  for (int commas = 0; commas < 4; ++commas) {
    const std::size_t comma = stream_.find(',', p);
    if (comma == std::string_view::npos) return 0;
    if (commas == 1) {
      const auto field = stream_.substr(p, comma - p);
      // A count that is not a number or overflows makes the command read as text.
      if (std::from_chars(field.data(), field.data() + field.size(), bytes).ec != std::errc())
        return 0;
    }
    p = comma + 1;
  }
  if (bytes <= 0) return 0;
  return p + static_cast<std::size_t>(bytes);
}

// The last piece keeps any remaining commas: "a,b,c" with at_most 2 gives "a" and "b,c". There is
// at least one piece, even for empty input. The pieces are views, so the text behind `params` must
// outlive them.
std::vector<std::string_view> split_params(std::string_view params, std::size_t at_most) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  while (out.size() + 1 < at_most) {
    const std::size_t comma = params.find(',', start);
    if (comma == std::string_view::npos) break;
    out.push_back(params.substr(start, comma - start));
    start = comma + 1;
  }
  out.push_back(params.substr(start));
  return out;
}

std::string without_line_ends(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (c != '\r' && c != '\n') out.push_back(c);
  return out;
}

}  // namespace marlix::preview
