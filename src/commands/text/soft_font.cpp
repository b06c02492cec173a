// Downloadable soft fonts: a TrueType face rendered glyph by glyph into a ZPL II "~DB" font
// download, text printed in such a font, and resident-font text with protected data.
#include "text/soft_font.h"

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "core/buffer.h"
#include "core/call.h"
#include "core/charset.h"
#include "core/line.h"
#include "core/memory.h"
#include "core/state.h"
#include "core/zpl.h"
#include "fonts/font.h"
#include "label/fields.h"
#include "raster/render_context.h"
#include "raster/surface.h"
#include "text/font_to_graphic.h"

using namespace marlix;
using core::Call;
using core::Line;

namespace {

constexpr std::uint32_t kLargestFontText = 307200;
constexpr int kFirstCode = 32;
constexpr int kCodeCount = 256;
constexpr std::size_t kFaceNameBytes = 31;

bool is_font_letter(int font) {
  return font >= 'A' && font <= 'Z';
}

int round_up_to_byte(int dots) {
  return (dots + 7) / 8 * 8;
}

// a * b / c rounded to the nearest whole number, halves away from zero.
int mul_div(int a, int b, int c) {
  const long long product = static_cast<long long>(a) * b;
  const long long magnitude = (std::llabs(product) + c / 2) / c;
  return static_cast<int>(product < 0 ? -magnitude : magnitude);
}

void append_hex(Line& line, unsigned value, int digits) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
    line << kDigits[(value >> shift) & 0xF];
}

// The character a byte of the text stands for: in the locale's character set, or in
// Windows-1252 where a lone byte is no character of it (UTF-8 bytes from 128 up).
char32_t character_of(int code, const std::string& charset) {
  const char byte = static_cast<char>(code);
  std::u32string decoded = core::decode_multibyte(std::string_view(&byte, 1), charset);
  if (decoded.size() != 1 || decoded[0] == 0xFFFD) {
    decoded = core::decode_multibyte(std::string_view(&byte, 1), "CP1252");
  }
  return decoded.size() == 1 && decoded[0] != 0xFFFD ? decoded[0] : static_cast<char32_t>(code);
}

// The face name field need not be terminated.
fonts::FontDescription describe(const LOGFONTA& logfont) {
  fonts::FontDescription description = text::describe_font(
      logfont.lfHeight, logfont.lfWidth, logfont.lfWeight,
      std::string_view(logfont.lfFaceName, ::strnlen(logfont.lfFaceName, kFaceNameBytes)));
  description.italic = logfont.lfItalic != 0;
  description.underline = logfont.lfUnderline != 0;
  description.strike_out = logfont.lfStrikeOut != 0;
  return description;
}

// The font being made: its face, the cell that holds every glyph so far and the records.
class SoftFontMaker {
 public:
  SoftFontMaker(const fonts::Font& font, std::string charset)
      : font_(font), charset_(std::move(charset)) {}

  // Renders one character and appends its record; 0 or the append's error.
  int add_glyph(int code) {
    const char32_t character = character_of(code, charset_);
    const fonts::Extent extent = font_.extent(std::u32string_view(&character, 1));
    int width = extent.cx;
    int x_offset = 0;
    if (code <= 128 || code == 255) {
      const fonts::AbcWidths abc = font_.abc_widths(character);
      if (abc.a < 0) {
        width -= abc.a;
        x_offset = -abc.a;
      }
      if (abc.c < 0) width -= abc.c;
    }
    width = std::max(1, width);
    const int height = std::max(1, extent.cy);
    if (!raster::surface_size_allowed(static_cast<std::uint64_t>(width),
                                      static_cast<std::uint64_t>(height))) {
      return result::kOutOfMemory;
    }
    const auto row_bytes = static_cast<std::size_t>(round_up_to_byte(width) / 8);
    core::Block dots(row_bytes * static_cast<std::size_t>(height));
    if (!dots) return result::kOutOfMemory;
    std::memset(dots.data(), 0, dots.size());
    const fonts::BitRows glyph{dots.data(), row_bytes, width, height};
    font_.draw_line(glyph, x_offset, 0, std::u32string_view(&character, 1));
    cell_height_ = std::max(cell_height_, height);
    cell_width_ = std::max(cell_width_, width);

    Line record{"#"};
    append_hex(record, static_cast<unsigned>(code), 4);
    record << '.' << height << '.' << round_up_to_byte(width) << '.' << x_offset << '.'
           << baseline() << '.' << width << ".\r\n";
    append_rows(record, glyph);
    return records_.append(record);
  }

  std::uint32_t records_length() const { return records_.length(); }

  // The font delete, the header and the records.
  Line download_text(char letter, int count) const {
    Line text{"^XA\r\n^IDR:"};
    text << letter << "Font.FNT^XZ\r\n~DBR:" << letter << "Font.FNT,N," << cell_height_ << ','
         << round_up_to_byte(cell_width_) << ',' << baseline() << ",0," << count << ",,\r\n"
         << records_.view();
    return text;
  }

 private:
  int baseline() const { return font_.metrics().height - font_.metrics().descent; }

  // Top row first, a black dot a 1 bit, bit 7 leftmost, bits beyond the width 0.
  static void append_rows(Line& record, const fonts::BitRows& glyph) {
    for (int y = 0; y < glyph.height; ++y) {
      const unsigned char* bytes = glyph.row(y);
      for (std::size_t i = 0; i < glyph.stride; ++i) append_hex(record, bytes[i], 2);
      record << "\r\n";
    }
  }

  const fonts::Font& font_;
  std::string charset_;
  core::Buffer records_;
  int cell_height_ = 0;
  int cell_width_ = 0;
};

// Renders every flagged character and returns the whole download text, or an error;
// result::kSoftFontTooLarge as soon as the records alone reach the limit.
int render_soft_font(char letter, const bool (&flags)[kCodeCount], int count, LOGFONTA logfont,
                     int dpi, Line& download) {
  logfont.lfHeight = mul_div(logfont.lfHeight, dpi, 100);
  if (int error = raster::ensure_rendering_context()) return error;
  const std::optional<fonts::Font> font = fonts::Font::create(describe(logfont));
  if (!font) return result::kSoftFontArgument;
  SoftFontMaker maker(*font, core::locale_charset());
  for (int code = kFirstCode; code < kCodeCount; ++code) {
    if (!flags[code]) continue;
    if (int error = maker.add_glyph(code)) return error;
    // Such a text is dropped: rendering the rest of a large face would cost gigabytes.
    if (maker.records_length() >= kLargestFontText) return result::kSoftFontTooLarge;
  }
  download = maker.download_text(letter, count);
  return 0;
}

}  // namespace

namespace marlix::text {

int make_soft_font(const Call& call, core::Job& job, const SoftFontText& text, int dpi,
                   LOGFONTA* logfont, SoftFontTextCall print_text) {
  int font = text.font;
  if (logfont != nullptr) logfont->lfEscapement = 0;
  if (font >= 'a' && font <= 'z') font -= 'a' - 'A';
  if (int error =
          call.check({{is_font_letter(font), result::kSoftFontArgument, "font", "A to Z"},
                      {dpi == 203 || dpi == 300, result::kSoftFontArgument, "dpi", "203 or 300"},
                      {logfont != nullptr, result::kSoftFontArgument, "logfont", "given"},
                      {text.data != nullptr, result::kSoftFontArgument, "data", "given"}})) {
    return error;
  }
  bool flags[kCodeCount] = {};
  for (int code = kFirstCode; code < 128; ++code) flags[code] = true;
  for (const char* at = text.data; *at != '\0'; ++at) flags[static_cast<unsigned char>(*at)] = true;
  int count = 0;
  for (int code = kFirstCode; code < kCodeCount; ++code) count += flags[code] ? 1 : 0;

  const char letter = static_cast<char>(font);
  Line download;
  const int error = render_soft_font(letter, flags, count, *logfont, dpi, download);
  if (error == result::kSoftFontTooLarge) return error;
  if (error != 0) return call.fail(error, core::kMessageSoftFontFailed);
  if (download.size() >= kLargestFontText) return result::kSoftFontTooLarge;
  core::append_command(job.send, download);
  // The exported call on purpose: its checks, message title and result are the text's own.
  return print_text(text.x, text.y, text.ori, font, text.height, text.width, text.data);
}

int print_soft_font_text(const Call& call, core::Job& job, const SoftFontText& text) {
  constexpr int kError = result::kSoftFontArgument;
  constexpr int kSize = result::kSoftFontTextSize;
  if (int error = call.check({{text.x >= 0, kError, "x", "0 or more"},
                              {text.y >= 0, kError, "y", "0 or more"},
                              {core::within(text.ori, 1, 4), kError, "ori", "1 to 4"},
                              {is_font_letter(text.font), kError, "font", "A to Z"},
                              {text.data != nullptr, kError, "data", "given"},
                              {core::within(text.height, 1, label::kLargestCharacter), kSize,
                               "height", "1 to 1500", core::kMessageFontSize},
                              {core::within(text.width, 1, label::kLargestCharacter), kSize,
                               "width", "1 to 1500", core::kMessageFontSize}})) {
    return error;
  }
  Line line{"^FO"};
  line << text.x << ',' << text.y << "^A@" << core::orientation_letter(text.ori) << ','
       << text.height << ',' << text.width << ",E:" << static_cast<char>(text.font) << "FONT.FNT";
  core::append_field_data(line, text.data);
  line << "^FS\r\n";
  core::append_command(job.format, line);
  return 0;
}

}  // namespace marlix::text
