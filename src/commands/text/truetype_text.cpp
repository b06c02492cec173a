// The TrueType text functions: multibyte or Unicode text rendered in a TrueType face,
// downloaded as a stored graphic and placed on the label.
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

struct Placement {
  int x;
  int y;
  const char* id_name;
  unsigned mem_mode;
};

// Renders the text, stores it as a graphic and places it.
int text_truetype(const Placement& at, const text::TextStyle& style, text::TextToDraw text,
                  bool has_text) {
  const Call call = Call::untraced("On_Text_TrueType");
  if (int error = call.check({{at.x >= 0 && at.y >= 0 && core::is_command_safe_name(at.id_name) &&
                                   has_text && core::is_switch(at.mem_mode),
                               result::kTrueTypeArgument}})) {
    return error;
  }
  if (int error = raster::ensure_rendering_context()) return error;
  raster::OneBitImage image;
  const int rendered = text::font_to_graphic(text, style, image);
  if (rendered == result::kRenderFailed)
    return call.fail(result::kTrueTypeArgument, core::kMessageMemory);
  if (rendered != 0) return rendered;
  core::Job& job = core::job();
  return picture::store_converted(job, 0, image,
                                  core::storage_letter(static_cast<int>(at.mem_mode)), at.id_name,
                                  {job.format, at.x, at.y, false});
}

// Multibyte text: a null pointer is no text.
int text_truetype_multibyte(const Placement& at, const text::TextStyle& style, const char* data) {
  return text_truetype(at, style, std::string_view(data != nullptr ? data : ""), data != nullptr);
}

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

// The two Unicode functions differ only in their name.
int text_truetype_unicode(const char* name, int x, int y, int FSize, const char* FType, int Fspin,
                          int FWeight, int FItalic, int FUnline, int FStrikeOut,
                          const char* id_name, const void* data, int encoding, unsigned mem_mode) {
  return Call::untraced(name).run(
      [&](const Call& call) {
        core::TraceRecord record(name);
        record.add({{"\tx: ", x},
                    {"\ty: ", y},
                    {"\tFSize: ", FSize},
                    {"\tFType: ", FType},
                    {"\tFspin: ", Fspin},
                    {"\tFWeight: ", FWeight},
                    {"\tFItalic: ", FItalic},
                    {"\tFUnline: ", FUnline},
                    {"\tFStrikeOut: ", FStrikeOut},
                    {"\tid_name: ", id_name}});
        text::UnicodeText input;
        if (int message = text::read_unicode(data, encoding, input)) {
          call.trace(record);
          return call.fail(result::kTrueTypeArgument, message);
        }
        record.add(data_label(input.form),
                   core::TraceValue::bytes(input.input.data(), input.input.size()));
        // The translated text's trace form is its UTF-16 units, low byte first: the units'
        // own bytes on this little-endian host.
        static_assert(std::endian::native == std::endian::little);
        record.add("\tTranslated UTF-16 data: ",
                   core::TraceValue::bytes(input.units.data(), input.units.size() * 2));
        record.add("\tmem_mode: ", mem_mode);
        call.trace(record);
        const text::TextStyle style{FSize, 0, FType, Fspin, FWeight, FItalic, FUnline, FStrikeOut};
        return text_truetype({x, y, id_name, mem_mode}, style, std::u16string_view(input.units),
                             true);
      },
      result::kTrueTypeArgument);
}

}  // namespace

extern "C" {

MARLIX_API int Vx_Prn_Text_TrueType(int x, int y, int FSize, const char* FType, int Fspin,
                                    int FWeight, int FItalic, int FUnline, int FStrikeOut,
                                    const char* id_name, const char* data, unsigned mem_mode) {
  return Call{"Vx_Prn_Text_TrueType",
              {{"\tx: ", x},
               {"\ty: ", y},
               {"\tFSize: ", FSize},
               {"\tFType: ", FType},
               {"\tFspin: ", Fspin},
               {"\tFWeight: ", FWeight},
               {"\tFItalic: ", FItalic},
               {"\tFUnline: ", FUnline},
               {"\tFStrikeOut: ", FStrikeOut},
               {"\tid_name: ", id_name},
               {"\tdata: ", data},
               {"\tmem_mode: ", mem_mode}}}
      .run(
          [&](const Call&) {
            const text::TextStyle style{FSize,   0,       FType,   Fspin,
                                        FWeight, FItalic, FUnline, FStrikeOut};
            return text_truetype_multibyte({x, y, id_name, mem_mode}, style, data);
          },
          result::kTrueTypeArgument);
}

MARLIX_API int Vx_Prn_Text_TrueType_W(int x, int y, int FHeight, int FWidth, const char* FType,
                                      int Fspin, int FWeight, int FItalic, int FUnline,
                                      int FStrikeOut, const char* id_name, const char* data,
                                      unsigned mem_mode) {
  return Call{"Vx_Prn_Text_TrueType_W",
              {{"\tx: ", x},
               {"\ty: ", y},
               {"\tFHeight: ", FHeight},
               {"\tFWidth: ", FWidth},
               {"\tFType: ", FType},
               {"\tFspin: ", Fspin},
               {"\tFWeight: ", FWeight},
               {"\tFItalic: ", FItalic},
               {"\tFUnline: ", FUnline},
               {"\tFStrikeOut: ", FStrikeOut},
               {"\tid_name: ", id_name},
               {"\tdata: ", data},
               {"\tmem_mode: ", mem_mode}}}
      .run(
          [&](const Call&) {
            const text::TextStyle style{FHeight, FWidth,  FType,   Fspin,
                                        FWeight, FItalic, FUnline, FStrikeOut};
            return text_truetype_multibyte({x, y, id_name, mem_mode}, style, data);
          },
          result::kTrueTypeArgument);
}

MARLIX_API int Vx_Prn_Text_TrueType_Uni(int x, int y, int FSize, const char* FType, int Fspin,
                                        int FWeight, int FItalic, int FUnline, int FStrikeOut,
                                        const char* id_name, const void* data, int encoding,
                                        unsigned mem_mode) {
  return text_truetype_unicode("Vx_Prn_Text_TrueType_Uni", x, y, FSize, FType, Fspin, FWeight,
                               FItalic, FUnline, FStrikeOut, id_name, data, encoding, mem_mode);
}

MARLIX_API int Vx_Prn_Text_TrueType_UniB(int x, int y, int FSize, const char* FType, int Fspin,
                                         int FWeight, int FItalic, int FUnline, int FStrikeOut,
                                         const char* id_name, const void* data, int encoding,
                                         unsigned mem_mode) {
  return text_truetype_unicode("Vx_Prn_Text_TrueType_UniB", x, y, FSize, FType, Fspin, FWeight,
                               FItalic, FUnline, FStrikeOut, id_name, data, encoding, mem_mode);
}

}  // extern "C"
