// Text: ^A ^A@ ^CF ^CW ^CI ^FB ^TB ^FP ^PA ^GS, and the fonts downloaded with ~DB, ~DU and ~DT.
#include <algorithm>

#include "core/text.h"
#include "interpret/handlers.h"
#include "interpret/session.h"
#include "interpret/turns.h"
#include "read/graphic_data.h"

namespace marlix::preview::handlers {
namespace {

// The downloaded font a letter stands for (^CW), or null.
std::shared_ptr<const StoredFont> aliased(Session& session, char letter) {
  const auto alias = session.settings().font_aliases.find(letter);
  if (alias == session.settings().font_aliases.end()) return nullptr;
  auto font = session.font_of(alias->second);
  if (!font) session.warn("font " + alias->second + " of ^CW" + letter + " not found");
  return font;
}

}  // namespace

void font(Session& session, const Arguments& a, const Command&) {
  const std::string_view letter = a.text(0);
  if (letter.empty()) return;
  FontChoice choice;
  choice.letter = core::upper(letter.front());
  choice.height = a.dots(2, 0);
  choice.width = a.dots(3, 0);
  choice.stored = aliased(session, choice.letter);
  session.field().font = choice;
  session.field().font_turn = turn_of(a.letter(1, '?'), session.settings().default_turn);
}

void named_font(Session& session, const Arguments& a, const Command&) {
  FontChoice choice;
  choice.letter = '@';
  choice.height = a.dots(1, 0);
  choice.width = a.dots(2, 0);
  const std::string key = object_key(a.text(3), "FNT");
  choice.stored = session.font_of(key);
  if (!choice.stored) {
    session.warn("font " + key + " not found; drawn in font 0");
    choice.letter = '0';
  }
  session.field().font = choice;
  session.field().font_turn = turn_of(a.letter(0, '?'), session.settings().default_turn);
}

void default_font(Session& session, const Arguments& a, const Command&) {
  PrinterSettings& settings = session.settings();
  if (const std::string_view letter = a.text(0); !letter.empty())
    settings.default_font = core::upper(letter.front());
  settings.default_font_height = a.dots(1, settings.default_font_height);
  // A new height without a width leaves the width to the font.
  settings.default_font_width = a.dots(2, a.given(1) ? 0 : settings.default_font_width);
}

void font_identifier(Session& session, const Arguments& a, const Command&) {
  const std::string_view letter = a.text(0);
  if (letter.empty()) return;
  session.settings().font_aliases[core::upper(letter.front())] = object_key(a.text(1), "FNT");
}

void character_set(Session& session, const Arguments& a, const Command&) {
  const int set = a.integer(0);
  session.settings().encoding = set >= 28 && set <= 30 ? Encoding::kUtf8 : Encoding::kLatin1;
}

void field_block(Session& session, const Arguments& a, const Command&) {
  TextBlock block;
  block.width = a.dots(0);
  block.lines = a.integer(1);
  block.spacing = a.dots(2);
  block.justify = a.letter(3);
  block.hanging = a.dots(4);
  session.field().block = block;
  session.field().block_turn.reset();
}

// ^TBo,w,h: a block of w x h dots; the words wrap inside it, lines below it are dropped.
void text_block(Session& session, const Arguments& a, const Command&) {
  TextBlock block;
  block.width = a.dots(1);
  block.height = a.dots(2);
  session.field().block = block;
  // Without an orientation of its own the block keeps the font's (^A, else ^FW).
  session.field().block_turn.reset();
  if (const char letter = a.letter(0, '?'); letter != '?')
    session.field().block_turn = turn_of(letter, Turn::kNone);
}

void field_parameter(Session& session, const Arguments& a, const Command&) {
  session.field().direction = a.letter(0);
  session.field().gap = a.dots(1);
}

// ^PA: the default glyph, bidirectional text, shaping and OpenType features of TrueType text.
void text_properties(Session& session, const Arguments& a, const Command&) {
  session.settings().shaping_asked = a.integer(1) == 1 || a.integer(2) == 1 || a.integer(3) == 1;
}

void graphic_symbol(Session& session, const Arguments& a, const Command&) {
  SymbolField symbol;
  symbol.height = a.dots(1, session.settings().default_font_height);
  symbol.width = a.dots(2, symbol.height);
  session.field().content = std::move(symbol);
  session.field().font_turn = turn_of(a.letter(0, '?'), session.settings().default_turn);
}

void download_bitmap_font(Session& session, const Arguments& a, const Command&) {
  const std::string_view text = a.text(0);
  const std::size_t comma = text.find(',');
  const std::string key = object_key(text.substr(0, comma), "FNT");
  std::string problem;
  auto parsed = comma == std::string_view::npos ? std::nullopt
                                                : parse_soft_font(text.substr(comma + 1), problem);
  if (!parsed) {
    session.warn("~DB " + key + " skipped: " + (problem.empty() ? "no header" : problem));
    return;
  }
  auto font = std::make_shared<StoredFont>();
  font->bitmap = std::move(*parsed);
  session.objects().store_font(key, std::move(font), "~DB", session.warnings());
}

// ~DUd:o.x,s,data and ~DTd:o.x,s,data: a TrueType file of s bytes, in hexadecimal.
void download_truetype_font(Session& session, const Arguments& a, const Command& command) {
  const std::string written = "~" + command.name;
  const std::string key = object_key(a.text(0), command.name == "DT" ? "DAT" : "FNT");
  const auto size = static_cast<std::size_t>(a.integer(1));
  auto bytes = decode_bytes(a.text(2), std::min(size, StoredObjects::kMaxBytes));
  if (!bytes || bytes->empty()) {
    session.warn(written + " " + key + " skipped: no font data");
    return;
  }
  auto font = std::make_shared<StoredFont>();
  font->truetype = std::move(*bytes);
  session.objects().store_font(key, std::move(font), written, session.warnings());
}

void download_intellifont(Session&, const Arguments&, const Command&) {
  // The warning of the table row names it; text in such a font is drawn in font 0.
}

}  // namespace marlix::preview::handlers
