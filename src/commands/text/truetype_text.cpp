// The TrueType text functions: multibyte or Unicode text rendered in a TrueType face,
// downloaded as a stored graphic and placed on the label.
#include "text/truetype_text.h"

#include <bit>
#include <cstring>
#include <optional>

#include "core/call.h"
#include "core/state.h"
#include "core/zpl.h"
#include "picture/stored_graphic.h"
#include "raster/render_context.h"
#include "text/font_to_graphic.h"
#include "text/unicode_input.h"

using namespace marlix;
using core::Call;

namespace {

using text::Placement;

// Renders the text, stores it as a graphic and places it.
int text_truetype(core::Job& job, const Placement& at, const text::TextStyle& style,
                  text::TextToDraw text, bool has_text) {
  const Call call = Call::untraced("On_Text_TrueType");
  constexpr int kError = result::kTrueTypeArgument;
  if (int error = call.check(
          {{at.x >= 0, kError, "x", "0 or more"},
           {at.y >= 0, kError, "y", "0 or more"},
           {core::is_command_safe_name(at.id_name), kError, "id_name", core::kCommandSafeName},
           {has_text, kError, "data", "given"},
           {core::is_switch(at.mem_mode), kError, "mem_mode", "0 or 1"}})) {
    return error;
  }
  if (int error = raster::ensure_rendering_context()) return error;
  raster::OneBitImage image;
  const int rendered = text::font_to_graphic(text, style, image);
  if (rendered == result::kRenderFailed)
    return call.fail(result::kTrueTypeArgument, core::kMessageMemory);
  if (rendered != 0) return rendered;
  return picture::store_converted(job, 0, image,
                                  core::storage_letter(static_cast<int>(at.mem_mode)), at.id_name,
                                  {job.format, at.x, at.y, false});
}

// Chooses the trace label from the form read_unicode settled on, so with encoding 0 the trace
// shows which mark was found.
const char* data_label(text::UnicodeForm form) {
  switch (form) {
    case text::UnicodeForm::kUtf16:
      return "\tUTF-16 data: ";
    case text::UnicodeForm::kUtf16BigEndian:
      return "\tUTF-16 BE data: ";
    case text::UnicodeForm::kUtf8:
      break;
  }
  return "\tUTF-8 data: ";
}

}  // namespace

namespace marlix::text {

int print_truetype(core::Job& job, const Placement& at, const TextStyle& style, const char* data) {
  // A null pointer is no text.
  return text_truetype(job, at, style, std::string_view(data != nullptr ? data : ""),
                       data != nullptr);
}

int print_truetype_unicode(const Call& call, core::Job& job, const Placement& at,
                           const TextStyle& style, const void* data, int encoding) {
  // The record holds the arguments up to the name, then the text as it was read and as
  // UTF-16 units, then the memory mode last: the frame's lines minus the data's.
  const std::span<const core::TraceArg> args = call.trace_args();
  core::TraceRecord record(call.name());
  record.add(args.first(args.size() - 1));
  UnicodeText input;
  if (int message = read_unicode(data, encoding, input)) {
    call.trace(record);
    if (data == nullptr) {
      core::note_argument("data", "given");
    } else if (message == core::kMessageArgument) {
      core::note_argument("encoding", "0 to 3");
    } else if (message == core::kMessageNoMatchedFormat) {
      core::note_argument("data", "text that starts with a byte-order mark (encoding 0)");
    } else {
      core::note_argument("data", "well-formed UTF-8");
    }
    return call.fail(result::kTrueTypeArgument, message);
  }
  record.add(data_label(input.form),
             core::TraceValue::bytes(input.input.data(), input.input.size()));
  // The translated text's trace form is its UTF-16 units, low byte first: the units' own bytes
  // on this little-endian host.
  static_assert(std::endian::native == std::endian::little);
  record.add("\tTranslated UTF-16 data: ",
             core::TraceValue::bytes(input.units.data(), input.units.size() * 2));
  record.add(args.last(1));
  call.trace(record);
  return text_truetype(job, at, style, std::u16string_view(input.units), true);
}

}  // namespace marlix::text
