// Label output: the stored format's definition is closed and recalled with a quantity, and
// the whole job goes to the port library in one write. Stored forms are printed the same way.
#include "label/output.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "core/call.h"
#include "core/line.h"
#include "core/state.h"
#include "core/zpl.h"
#include "job/port.h"
#include "label/stored_format.h"
#include "port/library.h"

using namespace marlix::core;

namespace {

constexpr int kLargestFormQuantity = 32767;

// The three buffers an output call changes, as they were before it.
class Rollback {
 public:
  explicit Rollback(Job& j)
      : job_(j), format_(j.format.length()), tail_(j.tail.length()), send_(j.send.length()) {}
  void restore() const {
    job_.format.truncate(format_);
    job_.tail.truncate(tail_);
    job_.send.truncate(send_);
  }

 private:
  Job& job_;
  std::uint32_t format_, tail_, send_;
};

// Hands the send buffer to the port library as the job's next write (the job number counts
// them); true when all of it was taken.
bool write_send_buffer(Job& j) {
  ++j.job_number;
  return marlix::job::port_of(j).write(j.send.length(), j.send.data()) == j.send.length();
}

// The label: the definition (with "^CI28" first for UTF-8 fields) closed by "^XZ", a recall
// of it, the tail.
bool compose_label(Job& j) {
  const std::string_view format = j.format.view();
  const std::size_t start = std::min<std::size_t>(j.definition_start, format.size());
  return j.send.append(format.substr(0, start)) == 0 &&
         (j.field_encoding != MARLIX_FIELD_ENCODING_UTF8 || j.send.append("^CI28\r\n") == 0) &&
         j.send.append(format.substr(start)) == 0 && j.send.append("^XZ\r\n") == 0 &&
         j.send.append(marlix::label::recall_line(j)) == 0 && j.send.append(j.tail) == 0;
}

// Nothing was added to the definition since the last complete output: the printer already
// holds it, so only a recall is sent.
bool reprints_stored_format(const Job& j) {
  return j.format_stored && j.format.length() == j.definition_start;
}

// Sends what `compose` appended to the send buffer (true when all of it fitted). A job that
// cannot be put together in memory is not sent in part (the printer would get a fragment
// while the caller is told it printed), and a short write leaves every buffer as it was
// before the call too, so repeating it sends the job once. After a complete write nothing
// is queued: the send and tail buffers are empty.
template <typename Compose>
int send_job(Job& j, Compose compose) {
  const Rollback before(j);
  const int error = !compose()             ? result::kOutOfMemory
                    : write_send_buffer(j) ? 0
                                           : result::kShortWrite;
  if (error != 0) {
    before.restore();
    return error;
  }
  j.send.clear();
  j.tail.clear();
  return 0;
}

// The job in the send buffer: whatever it already held, the label (or the recall of the
// stored one), the quantity line; false when it does not fit in memory.
bool compose_job(Job& j, const Line& quantity) {
  return (reprints_stored_format(j)
              ? j.send.append(marlix::label::recall_line(j)) == 0 && j.send.append(j.tail) == 0
              : compose_label(j)) &&
         j.send.append(quantity) == 0;
}

// After a complete write the job is ready for its next label: a fresh definition of the
// stored format, which the printer now holds.
int print_label(Job& j, const Line& quantity) {
  if (int error = send_job(j, [&] { return compose_job(j, quantity); })) return error;
  marlix::label::restart_definition(j);
  j.format_stored = true;
  return 0;
}

Line quantity_line(int total, int pauses, int replicates, char override_pause) {
  return Line{"^PQ"} << total << ',' << pauses << ',' << replicates << ',' << override_pause
                     << "\r\n^XZ\r\n";
}

// The quantity line of Vx_Print_Out: `sets` labels of `copies` each; the total is the 32-bit
// product, wrapping as the printer's counter field would.
Line print_out_quantity(int sets, int copies) {
  const auto total = static_cast<std::int32_t>(static_cast<std::uint32_t>(sets) *
                                               static_cast<std::uint32_t>(copies));
  return quantity_line(total, sets, copies, 'Y');
}

bool fits_format_name(const char* name) {
  return std::strlen(name) <= kFormatNameCapacity;
}

}  // namespace

namespace marlix::label {

int print_out(const Call& call, Job& j, int sets, int copies) {
  if (int error = call.check({{copies >= 1, result::kPrintOutArgument, "copies", "1 or more"},
                              {sets >= 1, result::kPrintOutArgument, "sets", "1 or more"}})) {
    return error;
  }
  return print_label(j, print_out_quantity(sets, copies));
}

int peek_print_out(Job& j, int sets, int copies, unsigned char* buffer, std::uint32_t capacity,
                   std::uint32_t* length) {
  const struct {
    bool ok;
    std::string_view argument, range;
  } checks[] = {{sets >= 1, "sets", "1 or more"},
                {copies >= 1, "copies", "1 or more"},
                {length != nullptr, "length", "given"},
                {buffer != nullptr || capacity == 0, "buffer", "given, or capacity 0"}};
  for (const auto& check : checks) {
    if (!check.ok) {
      note_argument(check.argument, check.range);
      return result::kPrintOutArgument;
    }
  }
  const Rollback before(j);
  if (!compose_job(j, print_out_quantity(sets, copies))) {
    before.restore();
    return result::kOutOfMemory;
  }
  *length = j.send.length();
  if (buffer != nullptr) std::memcpy(buffer, j.send.data(), std::min(capacity, j.send.length()));
  before.restore();
  return 0;
}

int print_out_quality(const Call& call, Job& j, int total, int sets, int copies, int pause) {
  if (int error =
          call.check({{total >= 1, result::kPrintOutQualityArgument, "nTotal", "1 or more"},
                      {copies >= 0, result::kPrintOutQualityArgument, "copies", "0 or more"},
                      {sets >= 0, result::kPrintOutQualityArgument, "sets", "0 or more"},
                      {is_switch(pause), result::kPrintOutQualityArgument, "nPause", "0 or 1"}})) {
    return error;
  }
  return print_label(j, quantity_line(total, sets, copies, pause == 1 ? 'N' : 'Y'));
}

void set_format_name(const Call& call, Job& j, const char* name) {
  if (!call.passes({{is_command_safe_name(name) && fits_format_name(name), 0, "FormatName",
                     "a name of 1 to 31 bytes without ^, ~ or control bytes"}})) {
    return;
  }
  j.format_name = name;
  restart_definition(j);
}

int print_form(const Call& call, Job& j, int labset, int copies, int mem_mode, const char* form) {
  if (int error =
          call.check({{within(copies, 1, kLargestFormQuantity), result::kPrintFormArgument,
                       "copies", "1 to 32767"},
                      {within(labset, 1, kLargestFormQuantity), result::kPrintFormArgument,
                       "labset", "1 to 32767"},
                      {is_switch(mem_mode), result::kPrintFormArgument, "mem_mode", "0 or 1"},
                      {is_command_safe_name(form), result::kPrintFormArgument, "form_out",
                       kCommandSafeName}})) {
    return error;
  }
  // Once printed, the tail is emptied: a second form of the job must not print this one
  // again.
  return send_job(j, [&] {
    return j.tail.append(Line{"^XA\r\n^XF"} << storage_letter(mem_mode) << ':' << form
                                            << "^FS\r\n^PQ" << copies * labset << ',' << copies
                                            << ',' << labset << ",Y^FS\r\n^XZ\r\n") == 0 &&
           j.send.append(j.tail) == 0;
  });
}

int set_field_encoding(const Call& call, Job& j, int encoding) {
  if (int error = call.check(
          {{encoding == MARLIX_FIELD_ENCODING_AS_GIVEN || encoding == MARLIX_FIELD_ENCODING_UTF8,
            result::kFieldEncodingArgument, "encoding", "0 or 1"}})) {
    return error;
  }
  j.field_encoding = encoding;
  return 0;
}

}  // namespace marlix::label
