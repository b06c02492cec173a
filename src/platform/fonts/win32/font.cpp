// The font engine of the Windows build: the system's fonts through GDI. A font is created
// from the description as a logical font, selected into a memory context compatible with
// the screen, measured there, and each line is drawn in black on a white 32-bit surface
// whose dots the black-and-white rule (red + green + blue <= 382 is black) reads back.
#include "fonts/font.h"

#include <windows.h>

#include <algorithm>
#include <climits>
#include <string>

namespace marlix::fonts {

struct SystemFont {
  HDC context = nullptr;
  HFONT font = nullptr;
  HGDIOBJ previous = nullptr;

  SystemFont() = default;
  SystemFont(const SystemFont&) = delete;
  SystemFont& operator=(const SystemFont&) = delete;
  ~SystemFont() {
    if (context != nullptr) {
      if (previous != nullptr) ::SelectObject(context, previous);
      ::DeleteDC(context);
    }
    if (font != nullptr) ::DeleteObject(font);
  }
};

namespace {

std::wstring wide_of_utf8(const std::string& text) {
  if (text.empty()) return {};
  const int units =
      ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(std::max(units, 0)), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), units);
  return wide;
}

std::string utf8_of_wide(const wchar_t* text) {
  const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (bytes <= 1) return {};
  std::string out(static_cast<std::size_t>(bytes), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), bytes, nullptr, nullptr);
  out.resize(static_cast<std::size_t>(bytes - 1));
  return out;
}

// Code points as UTF-16 units, as the wide GDI calls take them.
std::wstring utf16_of(std::u32string_view text) {
  std::wstring units;
  units.reserve(text.size());
  for (char32_t c : text) {
    if (c >= 0x10000 && c <= 0x10FFFF) {
      units.push_back(static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10)));
      units.push_back(static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      units.push_back(static_cast<wchar_t>(c));
    }
  }
  return units;
}

// The largest font this engine makes, as the Linux one: 8192 dots of height or width.
constexpr int kMaxDots = 8192;

}  // namespace

std::optional<Font> Font::create(const FontDescription& description) {
  if (std::abs(description.height) > kMaxDots || std::abs(description.width) > kMaxDots) {
    return std::nullopt;
  }
  LOGFONTW logical{};
  logical.lfHeight = description.height;
  logical.lfWidth = description.width;
  logical.lfWeight = description.weight;
  logical.lfItalic = description.italic ? 1 : 0;
  logical.lfUnderline = description.underline ? 1 : 0;
  logical.lfStrikeOut = description.strike_out ? 1 : 0;
  logical.lfCharSet = DEFAULT_CHARSET;
  logical.lfQuality = PROOF_QUALITY;
  logical.lfPitchAndFamily = VARIABLE_PITCH | FF_ROMAN;
  const std::wstring face = wide_of_utf8(description.face_name);
  std::copy_n(face.begin(), std::min<std::size_t>(face.size(), LF_FACESIZE - 1),
              logical.lfFaceName);

  auto system = std::make_shared<SystemFont>();
  system->font = ::CreateFontIndirectW(&logical);
  system->context = ::CreateCompatibleDC(nullptr);
  if (system->font == nullptr || system->context == nullptr) return std::nullopt;
  system->previous = ::SelectObject(system->context, system->font);
  TEXTMETRICW text_metrics{};
  if (!::GetTextMetricsW(system->context, &text_metrics)) return std::nullopt;
  wchar_t chosen[LF_FACESIZE] = {};
  ::GetTextFaceW(system->context, LF_FACESIZE, chosen);

  Font font;
  font.requested_family_ = description.face_name;
  font.requested_height_ = description.height;
  font.bold_ = description.weight > 550;
  font.italic_ = description.italic;
  font.underline_ = description.underline;
  font.strike_out_ = description.strike_out;
  font.metrics_ = {static_cast<int>(text_metrics.tmHeight), static_cast<int>(text_metrics.tmAscent),
                   static_cast<int>(text_metrics.tmDescent),
                   static_cast<int>(text_metrics.tmInternalLeading),
                   std::max(1, static_cast<int>(text_metrics.tmAveCharWidth))};
  font.family_ = utf8_of_wide(chosen);
  font.substituted_ = ::lstrcmpiW(chosen, logical.lfFaceName) != 0;
  font.system_ = std::move(system);
  return font;
}

const std::string& Font::family() const {
  return family_;
}

Extent Font::extent(std::u32string_view text, std::int64_t) const {
  const std::wstring units = utf16_of(text);
  SIZE size{};
  if (!units.empty()) {
    ::GetTextExtentPoint32W(system_->context, units.data(), static_cast<int>(units.size()), &size);
  }
  return {static_cast<int>(size.cx), metrics_.height};
}

AbcWidths Font::abc_widths(char32_t character) const {
  if (character <= 0xFFFF) {
    ABC widths{};
    const auto unit = static_cast<UINT>(character);
    if (::GetCharABCWidthsW(system_->context, unit, unit, &widths)) {
      return {widths.abcA, static_cast<int>(widths.abcB), widths.abcC};
    }
  }
  const Extent size = extent(std::u32string_view(&character, 1));
  return {0, size.cx, 0};
}

void Font::draw_line(const BitRows& target, int left, int top, std::u32string_view text) const {
  const std::wstring units = utf16_of(text);
  if (units.empty()) return;
  const Extent size = extent(text);
  // Room on both sides for glyphs that reach past their advance (italics, overhangs).
  const int margin = std::max(metrics_.height, metrics_.average_char_width * 2);
  const long long wide = static_cast<long long>(size.cx) + 2LL * margin;
  const int height = std::max(1, metrics_.height);
  if (wide > INT_MAX / 4 || wide * height > (1LL << 28)) return;
  const int width = static_cast<int>(wide);

  BITMAPINFO format{};
  format.bmiHeader.biSize = sizeof format.bmiHeader;
  format.bmiHeader.biWidth = width;
  format.bmiHeader.biHeight = -height;
  format.bmiHeader.biPlanes = 1;
  format.bmiHeader.biBitCount = 32;
  format.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  const HBITMAP surface =
      ::CreateDIBSection(system_->context, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (surface == nullptr || bits == nullptr) return;
  const HGDIOBJ previous = ::SelectObject(system_->context, surface);
  ::PatBlt(system_->context, 0, 0, width, height, WHITENESS);
  ::SetTextColor(system_->context, RGB(0, 0, 0));
  ::SetBkColor(system_->context, RGB(0, 0, 0));
  ::SetBkMode(system_->context, TRANSPARENT);
  ::SetTextAlign(system_->context, TA_LEFT | TA_TOP | TA_NOUPDATECP);
  ::TextOutW(system_->context, margin, 0, units.data(), static_cast<int>(units.size()));
  ::GdiFlush();
  const auto* dots = static_cast<const std::uint32_t*>(bits);
  for (int y = 0; y < height; ++y) {
    const int row = top + y;
    if (row < 0 || row >= target.height) continue;
    const std::uint32_t* line =
        dots + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    int run_start = -1;
    for (int x = 0; x <= width; ++x) {
      bool black = false;
      if (x < width) {
        const std::uint32_t dot = line[x];
        black = ((dot >> 16) & 0xFF) + ((dot >> 8) & 0xFF) + (dot & 0xFF) <= 382;
      }
      if (black && run_start < 0) run_start = x;
      if (!black && run_start >= 0) {
        fill_span(target, row, left + run_start - margin, left + x - margin);
        run_start = -1;
      }
    }
  }
  ::SelectObject(system_->context, previous);
  ::DeleteObject(surface);
}

}  // namespace marlix::fonts
