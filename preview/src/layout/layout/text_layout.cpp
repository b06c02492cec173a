#include "layout/text_layout.h"

#include <algorithm>
#include <vector>

#include "core/text.h"
#include "layout/fonts.h"

namespace marlix::preview {
namespace {

constexpr long long kMaxLength = 32000;

// A field's font as it sets a line, with the character order and gap of ^FP.
class LineFont {
 public:
  LineFont(const FontChoice& choice, int gap, bool reversed)
      : font_(choice), gap_(gap), reversed_(reversed) {}

  int line_height() const { return font_.line_height(); }
  int baseline() const { return font_.baseline(); }
  int gap() const { return gap_; }

  TextPicture draw(std::u32string_view text) const {
    std::u32string order(text);
    if (reversed_) std::reverse(order.begin(), order.end());
    if (gap_ == 0) return font_.draw(order);
    // Each character apart; the line reaches as far over the cell as its highest character.
    TextPicture line = font_.draw(order);
    line.bitmap = Bitmap(width(order), line.bitmap.height());
    long long pen = 0;
    for (std::size_t i = 0; i < order.size() && pen <= line.bitmap.width(); ++i) {
      const TextPicture one = font_.draw(std::u32string_view(order).substr(i, 1));
      line.bitmap.draw(one.bitmap, static_cast<int>(pen), line.overhang - one.overhang,
                       Ink::kBlack);
      pen += one.bitmap.width() + gap_;
    }
    return line;
  }
  int width(std::u32string_view text) const {
    const long long gaps = text.empty() ? 0 : static_cast<long long>(gap_) * (text.size() - 1);
    return static_cast<int>(std::min<long long>(font_.width(text) + gaps, 1 << 20));
  }

 private:
  SizedFont font_;
  int gap_;
  bool reversed_;
};

// ^FPV: the characters one under the other, each in the middle of the column, the gap
// between two of them; ^FT places the baseline of the last.
Drawn column(const LineFont& font, std::u32string_view text) {
  const long long step = font.line_height() + font.gap();
  int widest = 0;
  int top = 0;  // the first character's rows over its cell
  for (std::size_t i = 0; i < text.size(); ++i)
    widest = std::max(widest, font.width(text.substr(i, 1)));
  if (!text.empty()) top = font.draw(text.substr(0, 1)).overhang;
  const auto count = static_cast<long long>(text.size());
  Bitmap bitmap(widest, std::max(1LL, top + step * count - font.gap()));
  for (long long i = 0; i < count && i * step <= bitmap.height(); ++i) {
    const TextPicture one = font.draw(text.substr(static_cast<std::size_t>(i), 1));
    bitmap.draw(one.bitmap, (widest - one.bitmap.width()) / 2,
                static_cast<int>(top + i * step) - one.overhang, Ink::kBlack);
  }
  const auto last_baseline = static_cast<int>(
      std::min<long long>(top + std::max(0LL, count - 1) * step + font.baseline(), kMaxLength));
  return {std::move(bitmap), 0, last_baseline, 0, top};
}

// One line of a block: its words, and whether a line break (or the end) closes it.
struct BlockLine {
  std::vector<std::u32string> words;
  bool last_of_paragraph = false;
};

// Words wrapped into at most `max_lines` lines of `width` dots (the lines after the first
// `hanging` dots narrower); "\&" breaks a line. Text beyond the last line is dropped. A line's
// width is the sum of its words' and spaces'.
std::vector<BlockLine> wrapped(const LineFont& font, std::u32string_view text, int width,
                               int hanging, int max_lines) {
  std::vector<BlockLine> lines(1);
  long long line_width = 0;
  // A space between two words, with the character gaps on both of its sides.
  const int space = font.width(U" ") + 2 * font.gap();
  std::u32string word;
  auto room = [&] { return lines.size() > 1 ? width - hanging : width; };
  auto place_word = [&] {
    if (word.empty()) return;
    const long long word_width = font.width(word);
    BlockLine& line = lines.back();
    if (line.words.empty() || width <= 0 || line_width + space + word_width <= room()) {
      line_width += (line.words.empty() ? 0 : space) + word_width;
      line.words.push_back(std::move(word));
    } else {
      lines.push_back({{std::move(word)}, false});
      line_width = word_width;
    }
    word.clear();
  };
  for (std::size_t i = 0; i < text.size() && static_cast<int>(lines.size()) <= max_lines; ++i) {
    if (text[i] == U'\\' && i + 1 < text.size() && text[i + 1] == U'&') {
      place_word();
      lines.back().last_of_paragraph = true;
      lines.emplace_back();
      line_width = 0;
      ++i;
    } else if (text[i] == U' ') {
      place_word();
    } else {
      word.push_back(text[i]);
    }
  }
  place_word();
  lines.back().last_of_paragraph = true;
  if (static_cast<int>(lines.size()) > max_lines) lines.resize(static_cast<std::size_t>(max_lines));
  return lines;
}

std::u32string joined(const BlockLine& line) {
  std::u32string out;
  for (const auto& word : line.words) {
    if (!out.empty()) out += U' ';
    out += word;
  }
  return out;
}

Drawn block(const LineFont& font, const TextBlock& block, std::u32string_view text) {
  const int line_height = std::max(1, font.line_height() + block.spacing);
  // ^TB holds the lines that fit in its height, ^FB its count of lines.
  const int max_lines = block.height > 0 ? block.height / line_height : block.lines;
  if (max_lines <= 0) return {};
  const std::vector<BlockLine> lines = wrapped(font, text, block.width, block.hanging, max_lines);
  const int width = block.width > 0 ? block.width : [&] {
    int widest = 0;
    for (const auto& line : lines) widest = std::max(widest, font.width(joined(line)));
    return widest;
  }();
  const long long height = block.height > 0
                               ? block.height
                               : static_cast<long long>(line_height) * max_lines - block.spacing;
  // The first line's accents may reach over the block.
  const int top = lines.empty() ? 0 : font.draw(joined(lines.front())).overhang;
  Bitmap picture(width, std::max(1LL, top + height));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int indent = i > 0 ? block.hanging : 0;
    const int room = width - indent;
    const int line_top = top + static_cast<int>(i) * line_height;
    const std::u32string line = joined(lines[i]);
    const int used = font.width(line);
    // Justified on both sides: the room left over goes into the spaces, except on the last
    // line of a paragraph.
    if (block.justify == 'J' && !lines[i].last_of_paragraph && lines[i].words.size() > 1) {
      const long long spare = std::max(0, room - used);
      const auto gaps = static_cast<long long>(lines[i].words.size() - 1);
      long long pen = indent;
      const int space = font.width(U" ") + 2 * font.gap();
      for (std::size_t w = 0; w < lines[i].words.size(); ++w) {
        const TextPicture word = font.draw(lines[i].words[w]);
        picture.draw(word.bitmap, static_cast<int>(pen), line_top - word.overhang, Ink::kBlack);
        const auto index = static_cast<long long>(w);
        pen += word.bitmap.width() + space + (index < gaps ? spare / gaps : 0) +
               (index < spare % gaps ? 1 : 0);
      }
      continue;
    }
    const TextPicture drawn = font.draw(line);
    int x = indent;
    if (block.justify == 'C') x = indent + (room - drawn.bitmap.width()) / 2;
    if (block.justify == 'R') x = width - drawn.bitmap.width();
    picture.draw(drawn.bitmap, x, line_top - drawn.overhang, Ink::kBlack);
  }
  const int last_baseline = static_cast<int>(std::min<long long>(
      top + static_cast<long long>(max_lines - 1) * line_height + font.baseline(), kMaxLength));
  return {std::move(picture), 0, last_baseline, 0, top};
}

// Characters of the scripts whose letters join or run right to left (Hebrew to Thai, the
// Arabic presentation forms).
bool needs_shaping(std::u32string_view text) {
  return std::any_of(text.begin(), text.end(), [](char32_t c) {
    return (c >= 0x0590 && c <= 0x0FFF) || (c >= 0x1000 && c <= 0x109F) ||
           (c >= 0xFB1D && c <= 0xFEFC);
  });
}

}  // namespace

std::u32string field_text(std::string_view data, Encoding encoding) {
  if (encoding == Encoding::kUtf8) return core::decode_utf8(data);
  std::u32string out;
  out.reserve(data.size());
  for (const char c : data) out.push_back(static_cast<unsigned char>(c));
  return out;
}

Drawn lay_out_text(const TextField& field, Warnings& warnings) {
  const LineFont font(field.font, field.gap, field.direction == 'R');
  const std::u32string text = field_text(field.data, field.encoding);
  if (field.shaping && needs_shaping(text))
    warnings.add(
        "^PA: text that needs shaping or right-to-left order is drawn character by "
        "character, left to right");
  if (field.direction == 'V') {
    if (!field.block) return column(font, text);
    warnings.add("^FPV in a text block: the lines are drawn across");
  }
  if (!field.block) {
    TextPicture line = font.draw(text);
    return {std::move(line.bitmap), 0, line.baseline, 0, line.overhang};
  }
  return block(font, *field.block, text);
}

Drawn turned(Drawn plain, Turn turn) {
  const int w = plain.bitmap.width();
  const int h = plain.bitmap.height();
  const int ax = plain.anchor_x;
  const int ay = plain.anchor_y;
  // The cell is the picture from the origin to its right and bottom edges; turned, ^FO places
  // the cell's new top left corner.
  const int ox = plain.origin_x;
  const int oy = plain.origin_y;
  Drawn out;
  out.bitmap = plain.bitmap.turned(turn);
  switch (turn) {
    case Turn::kNone:
      out.anchor_x = ax;
      out.anchor_y = ay;
      out.origin_x = ox;
      out.origin_y = oy;
      break;
    case Turn::kQuarter:
      out.anchor_x = h - ay;
      out.anchor_y = ax;
      out.origin_y = ox;
      break;
    case Turn::kHalf:
      out.anchor_x = w - ax;
      out.anchor_y = h - ay;
      break;
    case Turn::kThreeQuarters:
      out.anchor_x = ay;
      out.anchor_y = w - ax;
      out.origin_x = oy;
      break;
  }
  return out;
}

}  // namespace marlix::preview
