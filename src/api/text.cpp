// The exported functions of text the library renders: TrueType text, Chinese text in bitmap
// glyphs and soft fonts, and resident-font text without a trace record.
#include "frame.h"
#include "label/fields.h"
#include "text/chinese_text.h"
#include "text/soft_font.h"
#include "text/truetype_text.h"

using namespace marlix;

MARLIX_EXPORT_AS(api::memory_result(result::kTrueTypeArgument), int, Vx_Prn_Text_TrueType, (int, x),
                 (int, y), (int, FSize), (const char*, FType), (int, Fspin), (int, FWeight),
                 (int, FItalic), (int, FUnline), (int, FStrikeOut), (const char*, id_name),
                 (const char*, data), (unsigned, mem_mode)) {
  return text::print_truetype(job, {x, y, id_name, mem_mode},
                              {FSize, 0, FType, Fspin, FWeight, FItalic, FUnline, FStrikeOut},
                              data);
}

MARLIX_EXPORT_AS(api::memory_result(result::kTrueTypeArgument), int, Vx_Prn_Text_TrueType_W,
                 (int, x), (int, y), (int, FHeight), (int, FWidth), (const char*, FType),
                 (int, Fspin), (int, FWeight), (int, FItalic), (int, FUnline), (int, FStrikeOut),
                 (const char*, id_name), (const char*, data), (unsigned, mem_mode)) {
  return text::print_truetype(
      job, {x, y, id_name, mem_mode},
      {FHeight, FWidth, FType, Fspin, FWeight, FItalic, FUnline, FStrikeOut}, data);
}

// The two Unicode functions differ only in their name; each writes its record as it reads the
// text.
MARLIX_EXPORT_AS(api::memory_result(result::kTrueTypeArgument, api::Tracing::kBody), int,
                 Vx_Prn_Text_TrueType_Uni, (int, x), (int, y), (int, FSize), (const char*, FType),
                 (int, Fspin), (int, FWeight), (int, FItalic), (int, FUnline), (int, FStrikeOut),
                 (const char*, id_name), (const void*, data, api::omitted),
                 (int, encoding, api::omitted), (unsigned, mem_mode)) {
  return text::print_truetype_unicode(
      call, job, {x, y, id_name, mem_mode},
      {FSize, 0, FType, Fspin, FWeight, FItalic, FUnline, FStrikeOut}, data, encoding);
}

MARLIX_EXPORT_AS(api::memory_result(result::kTrueTypeArgument, api::Tracing::kBody), int,
                 Vx_Prn_Text_TrueType_UniB, (int, x), (int, y), (int, FSize), (const char*, FType),
                 (int, Fspin), (int, FWeight), (int, FItalic), (int, FUnline), (int, FStrikeOut),
                 (const char*, id_name), (const void*, data, api::omitted),
                 (int, encoding, api::omitted), (unsigned, mem_mode)) {
  return text::print_truetype_unicode(
      call, job, {x, y, id_name, mem_mode},
      {FSize, 0, FType, Fspin, FWeight, FItalic, FUnline, FStrikeOut}, data, encoding);
}

MARLIX_EXPORT(int, Vx_Open_ChineseFont, (const char*, path)) {
  return text::open_chinese_font(call, job, path);
}

MARLIX_EXPORT(int, Vx_Prn_Text_Chinese, (int, x), (int, y), (int, fonttype), (const char*, id_name),
              (const char*, data), (int, mem_mode)) {
  return text::print_chinese(call, job, x, y, fonttype, id_name, data, mem_mode);
}

MARLIX_EXPORT_AS(api::memory_result(result::kOutOfMemory, api::Tracing::kNone), int,
                 Vx_Make_SoftFont, (int, x), (int, y), (int, ori), (int, font), (int, height),
                 (int, width), (int, dpi), (LOGFONTA*, logfont), (const char*, data)) {
  return text::make_soft_font(call, job, {x, y, ori, font, height, width, data}, dpi, logfont,
                              Vx_Prn_Text_SoftFont);
}

MARLIX_EXPORT_AS(api::kUntraced, int, Vx_Prn_Text_SoftFont, (int, x), (int, y), (int, ori),
                 (int, font), (int, height), (int, width), (const char*, data)) {
  return text::print_soft_font_text(call, job, {x, y, ori, font, height, width, data});
}

MARLIX_EXPORT_AS(api::kUntraced, int, Vx_Prn_Text_A, (int, x), (int, y), (int, ori), (char, font),
                 (int, height), (int, width), (int, increase), (const char*, data)) {
  return label::place_resident_text(call, job, x, y, ori, font, height, width, increase, data);
}
