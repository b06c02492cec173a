// The TrueType text functions: multibyte or Unicode text rendered in a TrueType face,
// downloaded as a stored graphic and placed on the label.
#include <cstring>

#include "core/call.h"
#include "core/state.h"
#include "core/zpl.h"
#include "raster/download.h"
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

// Renders the text the wide-text flag names, downloads it and places it.
int text_truetype(const Placement& at, const text::TextStyle& style, const char* multibyte,
                  const char16_t* utf16, std::size_t utf16_length) {
  const Call call = Call::untraced("On_Text_TrueType");
  const bool wide = core::job().wide_text == 1;
  if (int error = call.check(
          {{at.x >= 0 && at.y >= 0 && core::is_command_safe_name(at.id_name) &&
                (wide ? utf16 != nullptr : multibyte != nullptr) && core::is_switch(at.mem_mode),
            result::kTrueTypeArgument}})) {
    return error;
  }
  if (int error = graphics::ensure_rendering_context()) return error;
  graphics::MonoBmp image;
  const std::string_view multibyte_text = wide ? std::string_view() : std::string_view(multibyte);
  const std::u16string_view utf16_text =
      wide ? std::u16string_view(utf16, utf16_length) : std::u16string_view();
  const int rendered = text::font_to_graphic(multibyte_text, utf16_text, wide, style, image);
  if (rendered == result::kRenderFailed)
    return call.fail(result::kTrueTypeArgument, core::kMessageMemory);
  if (rendered != 0) return rendered;
  const char letter = core::storage_letter(static_cast<int>(at.mem_mode));
  if (int error = graphics::download_step(image, letter, at.id_name)) return error;
  graphics::append_placement(core::job().format, at.x, at.y, letter, at.id_name);
  return 0;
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
  core::job().wide_text = 1;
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
    return Call{name, record}.fail(result::kTrueTypeArgument, message);
  }
  record.add(data_label(input.form),
             core::TraceValue::bytes(input.input.data(), input.input.size()));
  std::string translated;
  for (char16_t unit : input.units) {
    translated.push_back(static_cast<char>(unit & 0xFF));
    translated.push_back(static_cast<char>(unit >> 8));
  }
  record.add("\tTranslated UTF-16 data: ",
             core::TraceValue::bytes(translated.data(), translated.size()));
  record.add("\tmem_mode: ", mem_mode);
  const Call call{name, record};
  const text::TextStyle style{FSize, 0, FType, Fspin, FWeight, FItalic, FUnline, FStrikeOut};
  return text_truetype({x, y, id_name, mem_mode}, style, nullptr, input.units.c_str(),
                       input.units.size());
}

}  // namespace

extern "C" {

MARLIX_API int Vx_Prn_Text_TrueType(int x, int y, int FSize, const char* FType, int Fspin,
                                    int FWeight, int FItalic, int FUnline, int FStrikeOut,
                                    const char* id_name, const char* data, unsigned mem_mode) {
  core::job().wide_text = 0;
  const Call call{"Vx_Prn_Text_TrueType",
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
                   {"\tmem_mode: ", mem_mode}}};
  const text::TextStyle style{FSize, 0, FType, Fspin, FWeight, FItalic, FUnline, FStrikeOut};
  return text_truetype({x, y, id_name, mem_mode}, style, data, nullptr, 0);
}

MARLIX_API int Vx_Prn_Text_TrueType_W(int x, int y, int FHeight, int FWidth, const char* FType,
                                      int Fspin, int FWeight, int FItalic, int FUnline,
                                      int FStrikeOut, const char* id_name, const char* data,
                                      unsigned mem_mode) {
  core::job().wide_text = 0;
  const Call call{"Vx_Prn_Text_TrueType_W",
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
                   {"\tmem_mode: ", mem_mode}}};
  const text::TextStyle style{FHeight, FWidth, FType, Fspin, FWeight, FItalic, FUnline, FStrikeOut};
  return text_truetype({x, y, id_name, mem_mode}, style, data, nullptr, 0);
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
