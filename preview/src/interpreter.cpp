/*
 * Runs a ZPL II stream and hands finished labels to the sink as bitmaps. Commands change lasting
 * settings, the field being read or the label being read; finish_field moves a field into the
 * label, and ^XZ prints the label. Drawing waits until then, apart from nothing but warnings on
 * the way, so a label's size and turn may be set after its fields. A stored format is kept as
 * source text and runs through the same command loop when it is recalled. Bad input leads to
 * warnings and skipped parts, which the outcome reports along with the number of labels.
 */
#include "interpreter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <memory>
#include <optional>

#include "barcodes.h"
#include "command_reader.h"
#include "fonts.h"
#include "graphic_data.h"
#include "serial.h"
#include "shapes.h"

namespace marlix::preview {
namespace {

// Commands that only move or set up the printer: accepted, nothing to draw.
constexpr std::string_view kPrinterSettings[] = {
    "MD", "PR", "SD", "MM", "MN", "MT", "JU", "TA", "XY", "SC", "JR", "MF", "ML", "MP", "MW",
    "PF", "PH", "PP", "PS", "JA", "JB", "JC", "JD", "JE", "JG", "JI", "JJ", "JL", "JM", "JN",
    "JO", "JP", "JS", "JT", "JW", "JZ", "KL", "KN", "KP", "NC", "NI", "NN", "NP", "NS", "NT",
    "NW", "SE", "SL", "SO", "SP", "SR", "SS", "ST", "SX", "SZ", "TO", "WA", "WC", "WD", "WE",
    "WL", "WP", "WR", "WS", "WT", "WX", "HS", "HI", "HM", "HU", "HD", "HH", "HW", "HG", "HT",
    "HZ", "HB", "HF", "HL", "HY", "HQ", "HV", "PL", "PN", "RS", "RT", "CM", "CO", "CP", "CV",
    "XB", "RO", "RE", "DN", "FX", "EG", "MI", "JX", "PA", "PE"};

// Ends the recursion of a format that recalls itself, directly or through another one.
constexpr int kMaxRecallDepth = 4;
// Counted over the whole stream, recalled formats included, because a few short formats that
// recall each other can multiply into a great many commands.
constexpr long long kMaxCommands = 4'000'000;
constexpr std::size_t kMaxFields = 100'000;
// Each ^IS keeps a whole label's picture: a stream may save this many.
constexpr int kMaxImageSaves = 16;

char upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = upper(c);
  return out;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\r' || text.front() == '\n'))
    text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\r' || text.back() == '\n'))
    text.remove_suffix(1);
  return text;
}

// Reads the number at the start of the text, so "12abc" gives 12. Empty, unreadable or overflowing
// text gives nothing, which lets the caller apply its own default.
std::optional<double> number(std::string_view text) {
  text = trimmed(text);
  if (text.empty()) return std::nullopt;
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || !std::isfinite(value)) return std::nullopt;
  (void)end;
  return value;
}

// Callers pass '?' for an absent letter: it matches no orientation and so selects the fallback.
Turn turn_of(char letter, Turn fallback) {
  switch (upper(letter)) {
    case 'N':
      return Turn::kNone;
    case 'R':
      return Turn::kQuarter;
    case 'I':
      return Turn::kHalf;
    case 'B':
      return Turn::kThreeQuarters;
    default:
      return fallback;
  }
}

// "R:NAME.EXT" with the device and extension filled in, upper case: the key of a stored
// object. A name without a device is on R:, without an extension it gets `extension`; an
// object without a name is UNKNOWN.
std::string object_key(std::string_view name, std::string_view extension) {
  // With extension GRF, "logo" becomes R:LOGO.GRF and "E:" becomes E:UNKNOWN.GRF. The colon
  // therefore always ends up at index 1, which find_font relies on.
  std::string text = upper(trimmed(name));
  if (text.size() < 2 || text[1] != ':') text.insert(0, "R:");
  if (text.size() == 2 || text[2] == '.') text.insert(2, "UNKNOWN");
  if (text.find('.', 2) == std::string::npos) {
    text += '.';
    text += extension;
  }
  return text;
}

// The whole text must match. After a mismatch only the latest "*" is tried again, one character
// longer each time, so no recursion is needed.
bool matches(std::string_view pattern, std::string_view text) {
  // "*" stands for any run of characters, "?" for one.
  std::size_t p = 0, t = 0, star = std::string_view::npos, mark = 0;
  while (t < text.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == text[t])) {
      ++p;
      ++t;
    } else if (p < pattern.size() && pattern[p] == '*') {
      // Remembers the star and where its run begins; the run is empty at first. In "*.GRF" against
      // "A.B.GRF" the first dot matches, then G meets B, and the run grows until the last dot
      // fits.
      star = p++;
      mark = t;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      t = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

std::u32string decode_text(std::string_view bytes, bool utf8) {
  std::u32string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    // Without UTF-8 every byte is its own code point, so 0xE9 becomes U+00E9.
    if (!utf8 || lead < 0x80) {
      out.push_back(lead);
      ++i;
      continue;
    }
    const int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    // The mask keeps the lead byte's payload bits. For C3 A9 it leaves 3, and 3 << 6 | 0x29 gives
    // U+00E9. A continuation byte without a lead becomes U+FFFD.
    char32_t code = length == 1 ? 0xFFFD : lead & (0x3F >> (length - 1));
    int taken = 1;
    for (; taken < length && i + taken < bytes.size(); ++taken) {
      const auto next = static_cast<unsigned char>(bytes[i + taken]);
      if ((next & 0xC0) != 0x80) break;
      code = code << 6 | (next & 0x3F);
    }
    // A sequence cut short gives one U+FFFD, and reading resumes at the byte that broke it, so a
    // following plain character is not swallowed.
    out.push_back(taken == length ? code : 0xFFFD);
    i += static_cast<std::size_t>(taken);
  }
  return out;
}

// kNone means that no command has named a kind yet; finish_field makes such a field text if it has
// data and drops it otherwise.
enum class FieldKind { kNone, kText, kBarcode, kBox, kEllipse, kDiagonal, kGraphic };

// Gathers what the commands between two ^FS say, in whatever order they come. Members that do not
// concern the field's kind keep their defaults and are ignored when it is drawn.
struct Field {
  FieldKind kind = FieldKind::kNone;
  int x = 0;
  int y = 0;
  bool typeset = false;  // ^FT: the origin is the baseline (text) or the bottom (others)
  Turn turn = Turn::kNone;
  bool reverse = false;
  // text
  char font = '0';
  std::string soft_font;  // key of a ~DB font, or empty for a resident font
  int font_height = 0;
  int font_width = 0;
  bool block = false;
  int block_width = 0;
  int block_lines = 1;
  int block_spacing = 0;
  char block_justify = 'L';
  char direction = 'H';  // ^FP: H across, V down, R right to left
  int character_gap = 0;
  int block_height = 0;            // ^TB, in dots; 0 for ^FB
  std::optional<Turn> block_turn;  // ^TB's own orientation
  bool utf8 = false;
  // barcode
  std::string barcode;
  std::vector<std::string> barcode_params;
  BarDefaults bars;
  // shapes
  int width = 0;
  int height = 0;
  int thickness = 1;
  int rounding = 0;
  bool white = false;
  bool leaning_left = false;
  // picture
  std::shared_ptr<const Bitmap> picture;
  int magnify_across = 1;
  int magnify_down = 1;
  // data
  bool has_data = false;
  std::string data;
  bool hex = false;
  char hex_indicator = '_';
  bool serialized = false;
  Serial serial;
  // 0 means that the field is not numbered.
  int number = 0;  // ^FN
  // Set while a stored format runs: only such fields take the data that the recalling label gives
  // by number.
  bool from_format = false;
};

// A field drawn once, unturned, with the point that ^FT places.
struct Drawn {
  Bitmap bitmap;
  // Measured from the bitmap's top left corner. drawn_field returns the point as it lies after the
  // turn.
  int anchor_x = 0;
  int anchor_y = 0;
};

// ^IS: the picture of the label's first `fields_before` fields is stored under `key`.
struct ImageSave {
  std::string key;
  std::size_t fields_before = 0;
};

struct Label {
  std::vector<Field> fields;
  std::vector<ImageSave> image_saves;
  bool printed = true;  // false after ^IS with print N
  long long quantity = 1;
  // How many copies in a row share one serial value; 0 counts as 1.
  long long replicates = 0;
  std::map<int, std::string> numbered_data;  // ^FN data given by the recalling label
};

// Keeps references to the options and the sink, which must outlive it. An object serves one
// stream, since run() moves the outcome out at the end.
class Interpreter {
 public:
  Interpreter(const RenderOptions& options, const LabelSink& sink)
      : options_(options), sink_(sink) {}

  Outcome run(std::string_view stream) {
    CommandReader reader(stream);
    run_commands(reader, stream, 0);
    if (reader.cut_short()) warn("the stream ends inside a command");
    if (defining_) {
      warn("the stream ends inside the format definition " + format_key_ + "; not stored");
    } else if (in_label_ && !outcome_.stopped) {
      field_ = Field{};  // a field without its ^FS is not complete
      if (!label_.fields.empty()) {
        warn("the stream ends inside a label; its complete fields are drawn");
        print_label();
      }
    }
    return std::move(outcome_);
  }

 private:
  void warn(std::string text) {
    // Capped, so that a stream of rubbish cannot fill the memory with messages.
    if (outcome_.warnings.size() < 1000) outcome_.warnings.push_back(std::move(text));
  }

  // Asked both between commands and between copies, so a refusing sink or a reached limit also
  // ends a large quantity. A max_labels of 0 sets no limit.
  bool done() const {
    return outcome_.stopped ||
           (options_.max_labels > 0 && outcome_.labels >= options_.max_labels) ||
           commands_ > kMaxCommands;
  }

  void run_commands(CommandReader& reader, std::string_view stream, int depth) {
    Command command;
    while (!done() && reader.next(command)) {
      if (++commands_ > kMaxCommands) {
        warn("more than " + std::to_string(kMaxCommands) + " commands; the rest is skipped");
        return;
      }
      // While a format is being defined its commands are not executed; they are only read past
      // until ^XZ, so that the text between can be stored.
      if (defining_ && depth == 0) {
        if (command.prefix == '^' && command.name == "XZ") {
          // The body runs from behind ^DF's parameters up to, but without, the ^XZ. A recall thus
          // goes on in the recalling label instead of printing it. An older format of the same
          // name is replaced.
          formats_[format_key_] =
              std::string(stream.substr(format_start_, command.offset - format_start_));
          defining_ = false;
          in_label_ = false;
        }
        continue;
      }
      execute(command, reader, depth);
    }
  }

  // Numbers in the unit of ^MU, as dots.
  int dots(std::string_view text, int fallback) const {
    const auto value = number(text);
    if (!value) return fallback;
    // With 8 dots a millimetre and inches as the unit, "1" is 203.2 and becomes 203 dots. The
    // clamp leaves room for later sums of positions within an int.
    const double scaled = *value * unit_scale_;
    return static_cast<int>(std::clamp(std::lround(scaled), -1000000L, 1000000L));
  }
  // For counts and codes, which ^MU does not scale. Fractions are cut off: "3.7" gives 3.
  static int integer(std::string_view text, int fallback) {
    const auto value = number(text);
    return value ? static_cast<int>(std::clamp(*value, -1e9, 1e9)) : fallback;
  }
  static char letter(std::string_view text, char fallback) {
    text = trimmed(text);
    return text.empty() ? fallback : upper(text[0]);
  }

  // Applies one command to the settings, the field or the label. Names that no branch handles are
  // looked up last among the printer settings, which pass silently; anything else is warned about
  // and skipped. `depth` matters only for a further recall.
  void execute(const Command& command, CommandReader& reader, int depth) {
    const std::string& name = command.name;
    const auto params = split_params(command.params);
    // An absent parameter reads as empty text, which dots(), integer() and letter() turn into the
    // default given beside it.
    auto param = [&](std::size_t i) { return i < params.size() ? params[i] : std::string_view{}; };

    if (name == "XA") {
      start_label();
    } else if (name == "XZ") {
      end_label();
    } else if (name == "DF") {
      finish_field();
      defining_ = true;
      format_key_ = object_key(param(0), "ZPL");
      // The reader has already taken ^DF with its parameters, so this is the first byte of the
      // format's body.
      format_start_ = reader.position();
    } else if (name == "XF") {
      recall_format(object_key(param(0), "ZPL"), depth);
    } else if (name == "EF") {
      erase_formats(command.params);
    } else if (name == "FO" || name == "FT") {
      // A new origin closes a field that lacks its ^FS. If only attributes such as ^FR have come
      // so far, they stay and belong to the field at this origin.
      if (field_.kind != FieldKind::kNone || field_.has_data) finish_field();
      // The home is added right here, so a later ^LH does not move fields that already have their
      // origin.
      field_.x = home_x_ + dots(param(0), 0);
      field_.y = home_y_ + dots(param(1), 0);
      field_.typeset = name == "FT";
    } else if (name == "FD" || name == "FV") {
      field_.has_data = true;
      field_.data = without_line_ends(command.params);
    } else if (name == "FH") {
      field_.hex = true;
      const auto text = command.params;
      field_.hex_indicator = text.empty() ? '_' : text[0];
    } else if (name == "FS") {
      finish_field();
    } else if (name == "FR") {
      field_.reverse = true;
    } else if (name == "FN") {
      field_.number = integer(param(0), 0);
    } else if (name == "FW") {
      default_turn_ = turn_of(letter(param(0), 'N'), default_turn_);
    } else if (name == "FB") {
      field_.block = true;
      field_.block_width = std::clamp(dots(param(0), 0), 0, kMaxLabelSide);
      field_.block_lines = std::clamp(integer(param(1), 1), 1, 9999);
      field_.block_spacing = std::clamp(dots(param(2), 0), -9999, 9999);
      field_.block_justify = letter(param(3), 'L');
      field_.block_height = 0;
      // Undoes an earlier ^TB in the same field; of the two block commands the later one counts.
      field_.block_turn.reset();
    } else if (name == "FP") {
      const char direction = letter(param(0), 'H');
      field_.direction =
          std::string_view("HVR").find(direction) != std::string_view::npos ? direction : 'H';
      field_.character_gap = std::clamp(dots(param(1), 0), 0, 9999);
    } else if (name == "TB") {
      start_text_block(params);
    } else if (name == "A") {
      select_font(command.params);
    } else if (name == "A@") {
      field_.turn = turn_of(letter(param(0), '?'), default_turn_);
      field_.font_height = dots(param(1), 0);
      field_.font_width = dots(param(2), 0);
      field_.soft_font = object_key(param(3), "FNT");
      // Marks a font chosen by its object name. finish_field then leaves an absent height at 0
      // instead of putting in the default font's height, which could be unrelated.
      field_.font = '@';
      font_chosen_ = true;
    } else if (name == "CF") {
      if (!trimmed(param(0)).empty()) default_font_ = letter(param(0), '0');
      default_font_height_ = dots(param(1), default_font_height_);
      // A new height without a width resets the width to 0, which means in proportion: after
      // ^CF0,30 the width follows the height. ^CF0 alone keeps both old values.
      default_font_width_ = dots(param(2), params.size() > 1 ? 0 : default_font_width_);
    } else if (name == "CW") {
      // Only the key is noted. The font itself is looked up when the text is drawn, so ^CW may
      // come before the ~DB that stores the font.
      if (!trimmed(param(0)).empty())
        font_aliases_[letter(param(0), 'A')] = object_key(param(1), "FNT");
    } else if (name == "CI") {
      const int set = integer(param(0), 0);
      utf8_ = set >= 28 && set <= 30;
    } else if (name == "BY") {
      // Parameters left out keep their previous values. The settings reach a field when its
      // barcode command is read, so ^BY must come before it.
      bars_.module = std::clamp(dots(param(0), bars_.module), 1, 10);
      if (const auto ratio = number(param(1))) bars_.ratio = std::clamp(*ratio, 2.0, 3.0);
      bars_.height = std::clamp(dots(param(2), bars_.height), 1, 32000);
    } else if (is_barcode_command(name)) {
      start_barcode(name, params);
    } else if (name == "GB" || name == "GC" || name == "GE" || name == "GD") {
      start_shape(name, params);
    } else if (name == "GF") {
      start_graphic_field(command.params);
    } else if (name == "XG" || name == "IM") {
      recall_graphic(params, name == "XG");
    } else if (name == "DG") {
      store_graphic(command.params);
    } else if (name == "DB") {
      store_font(command.params);
    } else if (name == "ID") {
      delete_objects(param(0));
    } else if (name == "IS") {
      save_image(object_key(param(0), "GRF"), letter(param(1), 'Y') != 'N');
    } else if (name == "IL") {
      load_image(object_key(param(0), "GRF"));
    } else if (name == "SF") {
      field_.serialized = true;
      field_.serial = {std::string(trimmed(param(0))), std::string(trimmed(param(1)))};
    } else if (name == "SN") {
      field_.has_data = true;
      field_.data = std::string(trimmed(param(0)));
      field_.serialized = true;
      field_.serial = number_serial(field_.data, integer(param(1), 1));
    } else if (name == "PQ") {
      label_.quantity = std::clamp(integer(param(0), 1), 1, 99999999);
      label_.replicates = std::clamp(integer(param(2), 0), 0, 99999999);
    } else if (name == "PW") {
      print_width_ = std::clamp(dots(param(0), print_width_), 0, kMaxLabelSide);
    } else if (name == "LL") {
      label_length_ = std::clamp(dots(param(0), label_length_), 0, kMaxLabelSide);
    } else if (name == "LH") {
      home_x_ = std::clamp(dots(param(0), 0), 0, kMaxLabelSide);
      home_y_ = std::clamp(dots(param(1), 0), 0, kMaxLabelSide);
    } else if (name == "LS") {
      shift_ = std::clamp(dots(param(0), 0), -9999, 9999);
    } else if (name == "LT") {
      top_ = std::clamp(dots(param(0), 0), -120, 120);
    } else if (name == "LR") {
      reverse_all_ = letter(param(0), 'N') == 'Y';
    } else if (name == "PO") {
      inverted_ = letter(param(0), 'N') == 'I';
    } else if (name == "PM") {
      mirrored_ = letter(param(0), 'N') == 'Y';
    } else if (name == "MU") {
      set_unit(letter(param(0), 'D'));
    } else if (name == "CC" || name == "CT") {
      const auto text = command.params;
      // A bare ^CC at the end of a line must not turn the line end into a command prefix.
      if (!text.empty() && text[0] != '\r' && text[0] != '\n') {
        if (name == "CC") {
          reader.set_format_prefix(text[0]);
        } else {
          reader.set_control_prefix(text[0]);
        }
      }
    } else if (std::find(std::begin(kPrinterSettings), std::end(kPrinterSettings), name) ==
               std::end(kPrinterSettings)) {
      // The offset counts within the text being read, which is the format's own body while a
      // recalled format runs.
      warn("unknown command " + std::string(1, command.prefix) + name + " at byte " +
           std::to_string(command.offset) + " skipped");
    }
  }

  void set_unit(char unit) {
    const double per_mm = options_.dots_per_mm;
    unit_scale_ = unit == 'I' ? per_mm * 25.4 : unit == 'M' ? per_mm : 1.0;
  }

  // Drops an unfinished label and field. Printer settings and stored objects live outside both and
  // carry on.
  void start_label() {
    label_ = Label{};
    field_ = Field{};
    in_label_ = true;
  }

  void end_label() {
    // Comes first so that a last field without ^FS still belongs to the label.
    finish_field();
    // A ^XZ without an open label prints nothing.
    if (!in_label_) return;
    in_label_ = false;
    print_label();
  }

  // ^TBo,w,h: a block of w x h dots; the words wrap inside it, lines below it are dropped.
  void start_text_block(const std::vector<std::string_view>& params) {
    auto param = [&](std::size_t i) { return i < params.size() ? params[i] : std::string_view{}; };
    field_.block = true;
    field_.block_turn.reset();
    // Without an orientation of its own the block keeps the font's (^A, else ^FW).
    if (const char turn = letter(param(0), '?');
        std::string_view("NRIB").find(turn) != std::string_view::npos)
      field_.block_turn = turn_of(turn, Turn::kNone);
    field_.block_width = std::clamp(dots(param(1), 1), 1, kMaxLabelSide);
    // An absent height becomes 1 and not 0, because 0 would mark the block as one of ^FB, limited
    // by its count of lines.
    field_.block_height = std::clamp(dots(param(2), 1), 1, kMaxLabelSide);
    field_.block_spacing = 0;
    field_.block_justify = 'L';
  }

  void select_font(std::string_view params) {
    // ^Afo,h,w: the font letter comes right after the command.
    if (params.empty()) return;
    const char font = upper(params[0]);
    const auto rest = split_params(params.substr(1));
    field_.font = font;
    field_.turn = turn_of(rest.empty() ? '?' : letter(rest[0], '?'), default_turn_);
    field_.font_height = dots(rest.size() > 1 ? rest[1] : "", 0);
    field_.font_width = dots(rest.size() > 2 ? rest[2] : "", 0);
    const auto alias = font_aliases_.find(font);
    // Without an alias the key is empty and the letter picks a resident font. This also clears the
    // key that an earlier ^A@ in the same field left behind.
    field_.soft_font = alias != font_aliases_.end() ? alias->second : std::string();
    font_chosen_ = true;
  }

  void start_barcode(const std::string& name, const std::vector<std::string_view>& params) {
    field_.kind = FieldKind::kBarcode;
    field_.barcode = name;
    // Copied, so that a later ^BY affects only the barcodes after it.
    field_.bars = bars_;
    std::size_t first = 0;
    field_.turn = default_turn_;
    // Not every barcode command starts with an orientation. Where it does, that letter is taken
    // off here, so barcode_params begins with the first parameter of the symbol itself.
    if (barcode_has_orientation(name)) {
      field_.turn = turn_of(params.empty() ? '?' : letter(params[0], '?'), default_turn_);
      first = 1;
    }
    field_.barcode_params.clear();
    for (std::size_t i = first; i < params.size(); ++i)
      field_.barcode_params.emplace_back(trimmed(params[i]));
  }

  void start_shape(const std::string& name, const std::vector<std::string_view>& params) {
    auto param = [&](std::size_t i) { return i < params.size() ? params[i] : std::string_view{}; };
    const int limit = kMaxLabelSide * 2;
    if (name == "GC") {
      field_.kind = FieldKind::kEllipse;
      // A circle is an ellipse with equal sides. ^GC names only a diameter, so thickness and
      // colour come one place earlier than in the other shapes.
      field_.width = field_.height = std::clamp(dots(param(0), 3), 1, limit);
      field_.thickness = std::clamp(dots(param(1), 1), 1, limit);
      field_.white = letter(param(2), 'B') == 'W';
      return;
    }
    field_.kind = name == "GB"   ? FieldKind::kBox
                  : name == "GE" ? FieldKind::kEllipse
                                 : FieldKind::kDiagonal;
    field_.thickness = std::clamp(dots(param(2), 1), 1, limit);
    field_.width = std::clamp(dots(param(0), field_.thickness), 1, limit);
    field_.height = std::clamp(dots(param(1), field_.thickness), 1, limit);
    field_.white = letter(param(3), 'B') == 'W';
    if (name == "GB") field_.rounding = std::clamp(integer(param(4), 0), 0, 8);
    if (name == "GD") {
      const char lean = letter(param(4), 'R');
      field_.leaning_left = lean == 'L' || lean == '\\';
    }
  }

  void start_graphic_field(std::string_view text) {
    const auto params = split_params(text, 5);
    auto param = [&](std::size_t i) { return i < params.size() ? params[i] : std::string_view{}; };
    const char form = letter(param(0), 'A');
    std::string problem;
    // Line ends are removed only from the ASCII form; in binary data the bytes 13 and 10 are part
    // of the picture.
    const std::string data = form == 'A' ? without_line_ends(param(4)) : std::string(param(4));
    const long long total = integer(param(2), 0);
    auto picture = decode_graphic(data, total, integer(param(3), 0), form != 'A', problem);
    if (!picture) {
      warn("^GF skipped: " + problem);
      return;
    }
    field_.kind = FieldKind::kGraphic;
    field_.picture = std::make_shared<const Bitmap>(std::move(*picture));
  }

  void recall_graphic(const std::vector<std::string_view>& params, bool magnified) {
    const std::string key = object_key(params.empty() ? "" : params[0], "GRF");
    const auto found = graphics_.find(key);
    field_.kind = FieldKind::kGraphic;  // the field prints, empty when the graphic is missing
    if (found == graphics_.end()) {
      warn("stored graphic " + key + " not found");
      return;
    }
    field_.picture = found->second;
    // Only ^XG has magnification factors, each from 1 to 10. ^IM shows the picture in its stored
    // size.
    field_.magnify_across =
        magnified && params.size() > 1 ? std::clamp(integer(params[1], 1), 1, 10) : 1;
    field_.magnify_down =
        magnified && params.size() > 2 ? std::clamp(integer(params[2], 1), 1, 10) : 1;
  }

  void save_image(std::string key, bool print) {
    // Closes the open field first, so that it is counted in fields_before and appears in the saved
    // picture.
    finish_field();
    if (!print) label_.printed = false;
    // Counts over the whole stream, not for one label. Beyond the limit the image is not saved,
    // but a print parameter of N has already taken effect.
    if (++image_saves_ > kMaxImageSaves) {
      warn("more than " + std::to_string(kMaxImageSaves) + " ^IS in the stream; " + key +
           " not saved");
      return;
    }
    label_.image_saves.push_back({std::move(key), label_.fields.size()});
  }

  // The stored image becomes the label's background: a picture at the label home, under the
  // fields that follow. The field being read goes on.
  void load_image(const std::string& key) {
    const auto found = graphics_.find(key);
    if (found == graphics_.end()) {
      warn("stored image " + key + " not found");
      return;
    }
    Field background;
    background.kind = FieldKind::kGraphic;
    background.x = home_x_;
    background.y = home_y_;
    background.picture = found->second;
    add_field(std::move(background));
  }

  void store_graphic(std::string_view text) {
    const auto params = split_params(text, 4);
    if (params.size() < 4) {
      warn("~DG without data skipped");
      return;
    }
    std::string problem;
    auto picture = decode_graphic(without_line_ends(params[3]), integer(params[1], 0),
                                  integer(params[2], 0), false, problem);
    const std::string key = object_key(params[0], "GRF");
    if (!picture) {
      warn("~DG " + key + " skipped: " + problem);
      return;
    }
    // Replaces the pointer and not the picture behind it, so fields that recalled the old graphic
    // still print it.
    graphics_[key] = std::make_shared<const Bitmap>(std::move(*picture));
  }

  void store_font(std::string_view text) {
    const std::size_t comma = text.find(',');
    const std::string key = object_key(text.substr(0, comma), "FNT");
    std::string problem;
    // Without a comma there is only a name. `problem` then stays empty, and the warning says that
    // the header is missing.
    auto font = comma == std::string_view::npos ? std::nullopt
                                                : parse_soft_font(text.substr(comma + 1), problem);
    if (!font) {
      warn("~DB " + key + " skipped: " + (problem.empty() ? "no header" : problem));
      return;
    }
    fonts_[key] = std::make_shared<const SoftFont>(std::move(*font));
  }

  // "LOGO" becomes R:LOGO.* and "*.GRF" becomes R:*.GRF, so without a device only R: is searched.
  // An empty name gives "R:.*", which matches nothing, since stored names are never empty.
  void delete_objects(std::string_view name) {
    std::string pattern = upper(trimmed(name));
    if (pattern.size() < 2 || pattern[1] != ':') pattern.insert(0, "R:");
    if (pattern.find('.', 2) == std::string::npos) pattern += ".*";
    const auto erase = [&](auto& objects) {
      for (auto it = objects.begin(); it != objects.end();)
        it = matches(pattern, it->first) ? objects.erase(it) : std::next(it);
    };
    erase(graphics_);
    erase(fonts_);
    erase(formats_);
  }

  // Without a name all stored formats go; with one, just that format.
  void erase_formats(std::string_view name) {
    if (trimmed(name).empty()) {
      formats_.clear();
      return;
    }
    formats_.erase(object_key(name, "ZPL"));
  }

  void recall_format(const std::string& key, int depth) {
    const auto found = formats_.find(key);
    if (found == formats_.end()) {
      warn("stored format " + key + " not found");
      return;
    }
    if (depth >= kMaxRecallDepth) {
      warn("format " + key + " recalled more than " + std::to_string(kMaxRecallDepth) +
           " deep; skipped");
      return;
    }
    // A recall outside ^XA opens a label of its own; its fields print when a ^XZ follows.
    if (!in_label_) start_label();
    const std::string body = found->second;  // the format may be replaced while it runs
    CommandReader reader(body);
    // Nested recalls put back the caller's value, so the rest of an outer format still counts as
    // format text once an inner one ends.
    const bool outer = recalling_;
    recalling_ = true;
    run_commands(reader, body, depth + 1);
    // Done before the flag is put back, so that a field left open at the end of the body still
    // belongs to the format.
    finish_field();
    recalling_ = outer;
  }

  // Turns the collected state into a finished field of the label. The state is taken and reset
  // before anything else, so the next field starts fresh even when this one is dropped. Defaults
  // such as font, reverse and encoding are those in force now, at the field's end.
  void finish_field() {
    Field field = std::move(field_);
    field_ = Field{};
    const bool chose_font = font_chosen_;
    font_chosen_ = false;
    if (field.kind == FieldKind::kNone && !field.has_data) return;
    if (field.kind == FieldKind::kNone) field.kind = FieldKind::kText;
    // Decoded only here because ^FH and ^FD may come in either order.
    if (field.hex) field.data = unhex(field.data, field.hex_indicator);
    field.reverse = field.reverse || reverse_all_;
    field.utf8 = utf8_;
    field.from_format = recalling_;
    // Neither ^A nor ^A@ came, so the whole default font applies, including its size, its turn and
    // a downloaded font behind its letter.
    if (field.kind == FieldKind::kText && !chose_font) {
      field.font = default_font_;
      field.turn = default_turn_;
      field.font_height = default_font_height_;
      field.font_width = default_font_width_;
      const auto alias = font_aliases_.find(default_font_);
      if (alias != font_aliases_.end()) field.soft_font = alias->second;
    }
    if (field.kind == FieldKind::kText && field.block_turn) field.turn = *field.block_turn;
    // A font chosen without a height takes the default height, and the default width only if its
    // own is missing as well.
    if (field.kind == FieldKind::kText && field.font_height <= 0 && field.font != '@') {
      field.font_height = default_font_height_;
      if (field.font_width <= 0) field.font_width = default_font_width_;
    }
    // A numbered field of the recalling label fills the format's field of that number.
    if (field.number > 0 && !recalling_ && !field.from_format) {
      label_.numbered_data[field.number] = field.data;
      // A numbered text field outside a format only supplies data and is not drawn. Other kinds
      // supply their data and are drawn as well.
      if (field.kind == FieldKind::kText) return;
    }
    add_field(std::move(field));
  }

  void add_field(Field&& field) {
    if (label_.fields.size() >= kMaxFields) {
      warn("more than " + std::to_string(kMaxFields) + " fields on a label; the rest is skipped");
      return;
    }
    label_.fields.push_back(std::move(field));
  }

  // With "_" as the indicator, "_41" becomes "A". An indicator without two hexadecimal digits
  // behind it stays in the text as it is.
  static std::string unhex(std::string_view data, char indicator) {
    std::string out;
    out.reserve(data.size());
    auto value = [](char c) {
      if (c >= '0' && c <= '9') return c - '0';
      if (c >= 'A' && c <= 'F') return c - 'A' + 10;
      if (c >= 'a' && c <= 'f') return c - 'a' + 10;
      return -1;
    };
    for (std::size_t i = 0; i < data.size(); ++i) {
      if (data[i] == indicator && i + 2 < data.size() && value(data[i + 1]) >= 0 &&
          value(data[i + 2]) >= 0) {
        out.push_back(static_cast<char>(value(data[i + 1]) * 16 + value(data[i + 2])));
        i += 2;
        continue;
      }
      out.push_back(data[i]);
    }
    return out;
  }

  // Prints the label in its quantity: one picture for each copy drawn.
  void print_label() {
    // Takes the label over at once, so that every early return below leaves an empty one for the
    // next.
    Label label = std::move(label_);
    label_ = Label{};
    // A format without fields (settings, deletions, downloads) prints no label.
    if (label.fields.empty() && label.image_saves.empty()) return;
    // Numbers are matched only now because the recalling label usually gives its data after ^XF. A
    // numbered format field for which none was given keeps its own.
    for (Field& field : label.fields) {
      if (field.from_format && field.number > 0) {
        const auto given = label.numbered_data.find(field.number);
        if (given != label.numbered_data.end()) {
          field.data = given->second;
          field.has_data = true;
        }
      }
    }
    const long long width = print_width_ > 0 ? print_width_ : options_.default_width;
    const long long height = label_length_ > 0 ? label_length_ : options_.default_height;
    // The sides are checked before their product, and in 64 bits, so the area cannot overflow.
    if (width <= 0 || height <= 0 || width > kMaxLabelSide || height > kMaxLabelSide ||
        width * height > kMaxLabelDots) {
      warn("label size " + std::to_string(width) + " x " + std::to_string(height) + " not drawn");
      return;
    }
    long long copies = label.quantity;
    if (options_.labels_per_quantity > 0)
      copies = std::min<long long>(copies, options_.labels_per_quantity);
    const long long replicates = std::max<long long>(label.replicates, 1);
    // One drawing for each field, kept from copy to copy, so fonts and barcodes are rendered once
    // for a large quantity. Boxes, ellipses and diagonals are drawn directly and leave their
    // entries empty.
    std::vector<std::optional<Drawn>> cache(label.fields.size());
    Bitmap picture(static_cast<int>(width), static_cast<int>(height));
    if (!label.image_saves.empty()) save_images(label, picture, cache);
    if (!label.printed || label.fields.empty()) return;
    for (long long copy = 0; copy < copies && !done(); ++copy) {
      // With a quantity of 6 and 3 replicates, copies 0 to 2 carry the first serial value and
      // copies 3 to 5 the next. Only the serialized fields lose their cached drawing.
      if (copy > 0 && copy % replicates == 0) {
        for (Field& field : label.fields) {
          if (!field.serialized) continue;
          advance(field.data, field.serial);
        }
        for (std::size_t i = 0; i < label.fields.size(); ++i)
          if (label.fields[i].serialized) cache[i].reset();
      }
      picture.clear();
      for (std::size_t i = 0; i < label.fields.size(); ++i)
        draw_field(picture, label.fields[i], cache[i]);
      // The turned and mirrored label is a separate bitmap; `picture` stays upright, ready to be
      // reused for the next copy.
      const Bitmap* out = &picture;
      Bitmap finished;
      if (inverted_ || mirrored_) {
        finished = inverted_ ? picture.turned(Turn::kHalf) : picture;
        if (mirrored_) finished = finished.mirrored();
        out = &finished;
      }
      // A label that the sink refuses is still counted, and done() then ends both this loop and
      // the reading of commands.
      if (!sink_(*out, outcome_.labels)) outcome_.stopped = true;
      ++outcome_.labels;
    }
  }

  // Stores the picture of the first label as it stands at each ^IS, before the turn and
  // mirror of the whole label (a loaded image is turned with the label that loads it).
  void save_images(const Label& label, Bitmap& picture, std::vector<std::optional<Drawn>>& cache) {
    picture.clear();
    // Carries on from save to save: each image adds the fields since the last one to the same
    // picture and stores a copy. This works because fields_before never goes down within a label.
    std::size_t drawn = 0;
    for (const ImageSave& save : label.image_saves) {
      for (; drawn < save.fields_before; ++drawn)
        draw_field(picture, label.fields[drawn], cache[drawn]);
      graphics_[save.key] = std::make_shared<const Bitmap>(picture);
    }
  }

  void draw_field(Bitmap& picture, const Field& field, std::optional<Drawn>& cache) {
    // ^FR wins over the white of a shape.
    const Ink ink = field.reverse ? Ink::kReverse : field.white ? Ink::kWhite : Ink::kBlack;
    // The shift is subtracted, so a positive ^LS moves the fields to the left.
    const int x = field.x + top_left_shift_x();
    const int y = field.y + top_;
    switch (field.kind) {
      case FieldKind::kBox:
        // With ^FT the point is the bottom of the shape: y = 100 and a height of 30 put its top at
        // 70.
        draw_box(picture, x, field.typeset ? y - field.height : y, field.width, field.height,
                 field.thickness, field.rounding, ink);
        return;
      case FieldKind::kEllipse:
        draw_ellipse(picture, x, field.typeset ? y - field.height : y, field.width, field.height,
                     field.thickness, ink);
        return;
      case FieldKind::kDiagonal:
        draw_diagonal(picture, x, field.typeset ? y - field.height : y, field.width, field.height,
                      field.thickness, field.leaning_left, ink);
        return;
      case FieldKind::kText:
      case FieldKind::kBarcode:
      case FieldKind::kGraphic:
      case FieldKind::kNone:
        break;
    }
    // A failed drawing is cached as an empty bitmap, so its warning appears once and not again for
    // each copy, unless the field is serialized.
    if (!cache) cache = drawn_field(field);
    const Drawn& drawn = *cache;
    if (drawn.bitmap.empty()) return;
    if (!field.typeset) {
      picture.draw(drawn.bitmap, x, y, ink);
      return;
    }
    picture.draw(drawn.bitmap, x - drawn.anchor_x, y - drawn.anchor_y, ink);
  }

  int top_left_shift_x() const { return -shift_; }

  // The field's picture turned, and where the ^FT point lands in it.
  Drawn drawn_field(const Field& field) {
    Drawn plain;
    switch (field.kind) {
      case FieldKind::kText:
        plain = drawn_text(field);
        break;
      case FieldKind::kBarcode: {
        std::string problem;
        SymbolPicture symbol = draw_barcode(field.barcode, field.barcode_params, field.bars,
                                            options_.dots_per_mm, field.data, problem);
        if (symbol.bitmap.empty()) {
          warn("^" + field.barcode + " field \"" + field.data.substr(0, 40) +
               "\" not drawn: " + (problem.empty() ? "nothing to draw" : problem));
          return {};
        }
        // The ^FT point is the bottom of the bars, which need not be the bottom of the whole
        // picture.
        plain = {std::move(symbol.bitmap), 0, symbol.bars_bottom};
        break;
      }
      case FieldKind::kGraphic: {
        if (!field.picture) return {};
        Bitmap bitmap = field.picture->magnified(field.magnify_across, field.magnify_down);
        const int bottom = bitmap.height();
        plain = {std::move(bitmap), 0, bottom};
        return plain;  // pictures are not turned
      }
      default:
        return {};
    }
    const int w = plain.bitmap.width();
    const int h = plain.bitmap.height();
    Drawn out;
    out.bitmap = plain.bitmap.turned(field.turn);
    const int ax = plain.anchor_x;
    const int ay = plain.anchor_y;
    // Moves the anchor along with the bitmap. For a picture 100 x 20 with its anchor at (0, 15), a
    // quarter turn gives (5, 0), a half turn (100, 5) and three quarters (15, 100).
    switch (field.turn) {
      case Turn::kNone:
        out.anchor_x = ax;
        out.anchor_y = ay;
        break;
      case Turn::kQuarter:
        out.anchor_x = h - ay;
        out.anchor_y = ax;
        break;
      case Turn::kHalf:
        out.anchor_x = w - ax;
        out.anchor_y = h - ay;
        break;
      case Turn::kThreeQuarters:
        out.anchor_x = ay;
        out.anchor_y = w - ax;
        break;
    }
    return out;
  }

  // A field's font as it sets a line, with the character order and gap of ^FP.
  struct LineFont {
    // Null for a resident font, which `letter` then names.
    std::shared_ptr<const SoftFont> soft;
    char letter;
    int height;
    int width;
    int gap = 0;            // dots added between two characters
    bool reversed = false;  // right to left
    TextPicture draw(std::u32string_view text) const {
      std::u32string order(text);
      if (reversed) std::reverse(order.begin(), order.end());
      // Without a gap the line is drawn in one run; with one, the characters are drawn singly and
      // the pen adds the gap after each.
      if (gap == 0) return draw_run(order);
      // Drawing empty text gives the line's height and baseline without any characters; only the
      // bitmap is then replaced by one of the full width.
      TextPicture line = draw_run(U"");
      line.bitmap = Bitmap(measure(order), line.bitmap.height());
      long long pen = 0;
      for (std::size_t i = 0; i < order.size() && pen <= line.bitmap.width(); ++i) {
        const TextPicture one = draw_run(std::u32string_view(order).substr(i, 1));
        line.bitmap.draw(one.bitmap, static_cast<int>(pen), 0, Ink::kBlack);
        pen += one.bitmap.width() + gap;
      }
      return line;
    }
    int measure(std::u32string_view text) const {
      // Gaps lie between characters only: three characters with a gap of 2 add 4 dots.
      const long long gaps = text.empty() ? 0 : static_cast<long long>(gap) * (text.size() - 1);
      return static_cast<int>(std::min<long long>(run_width(text) + gaps, 1 << 20));
    }

   private:
    TextPicture draw_run(std::u32string_view text) const {
      return soft ? draw_soft_text(*soft, height, width, text)
                  : draw_resident_text(letter, height, width, text);
    }
    int run_width(std::u32string_view text) const {
      return soft ? soft_text_width(*soft, height, width, text)
                  : resident_text_width(letter, height, width, text);
    }
  };

  // ^FPV: the characters one under the other, each in the middle of the column, the gap
  // between two of them; ^FT places the baseline of the last.
  static Drawn drawn_column(const LineFont& font, std::u32string_view text) {
    const TextPicture sample = font.draw(U"");
    const long long step = sample.bitmap.height() + font.gap;
    int column = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
      column = std::max(column, font.measure(text.substr(i, 1)));
    const auto count = static_cast<long long>(text.size());
    // No gap follows the last character: three characters 20 high with a gap of 5 take 3 * 25 - 5
    // = 70 rows. Empty text still gets one row.
    Bitmap bitmap(column, std::max(1LL, step * count - font.gap));
    for (long long i = 0; i < count && i * step <= bitmap.height(); ++i) {
      const TextPicture one = font.draw(text.substr(static_cast<std::size_t>(i), 1));
      bitmap.draw(one.bitmap, (column - one.bitmap.width()) / 2, static_cast<int>(i * step),
                  Ink::kBlack);
    }
    // With those numbers and a baseline of 15, the last character's baseline is at 2 * 25 + 15 =
    // 65.
    const auto last_baseline = static_cast<int>(
        std::min<long long>(std::max(0LL, count - 1) * step + sample.baseline, kMaxLabelSide));
    return {std::move(bitmap), 0, last_baseline};
  }

  std::shared_ptr<const SoftFont> find_font(const std::string& key) {
    // An exact match comes first. After that the device letter is ignored: a key E:NAME.FNT is
    // compared from its colon on, and the first match in the map's order is taken.
    if (key.empty()) return nullptr;
    auto found = fonts_.find(key);
    if (found != fonts_.end()) return found->second;
    // Not on the named device: the same name on another one (fonts are searched on every
    // memory device).
    for (const auto& [name, font] : fonts_)
      if (name.substr(1) == key.substr(1)) return font;
    return nullptr;
  }

  Drawn drawn_text(const Field& field) {
    LineFont font{find_font(field.soft_font), field.font, field.font_height, field.font_width};
    if (!field.soft_font.empty() && !font.soft) {
      warn("font " + field.soft_font + " not found; drawn in font 0");
      font.letter = '0';
    }
    if (font.letter == '@') font.letter = '0';
    font.gap = field.character_gap;
    font.reversed = field.direction == 'R';
    const std::u32string text = decode_text(field.data, field.utf8);
    if (field.direction == 'V') {
      if (!field.block) return drawn_column(font, text);
      warn("^FPV in a text block: the lines are drawn across");
    }
    if (!field.block) {
      TextPicture line = font.draw(text);
      return {std::move(line.bitmap), 0, line.baseline};
    }
    // Empty text tells the line height and baseline of this font and size, whatever the field's
    // data is.
    const TextPicture sample = font.draw(U"");
    // At least 1, because a negative spacing can outweigh the font's height, and the block height
    // is divided by this value next.
    const int line_height = std::max(1, sample.bitmap.height() + field.block_spacing);
    // ^TB holds the lines that fit in its height, ^FB its count of lines.
    const int max_lines =
        field.block_height > 0 ? field.block_height / line_height : field.block_lines;
    // Happens when a ^TB block is lower than one line: nothing is drawn.
    if (max_lines <= 0) return {};
    const std::vector<std::u32string> lines = wrapped(font, text, field.block_width, max_lines);
    // A width of 0 sets no limit: lines then break only at "\&", and the block is as wide as the
    // widest of them.
    const int width = field.block_width > 0 ? field.block_width : [&] {
      int widest = 0;
      for (const auto& line : lines) widest = std::max(widest, font.measure(line));
      return widest;
    }();
    // The block is as high as all the lines it allows, used or not. Three lines of 20 dots with a
    // spacing of 2 give 3 * 22 - 2 = 64.
    const long long height =
        field.block_height > 0
            ? field.block_height
            : static_cast<long long>(line_height) * max_lines - field.block_spacing;
    Bitmap block(width, std::max(1LL, height));
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const TextPicture line = font.draw(lines[i]);
      int x = 0;
      if (field.block_justify == 'C') x = (width - line.bitmap.width()) / 2;
      if (field.block_justify == 'R') x = width - line.bitmap.width();
      block.draw(line.bitmap, x, static_cast<int>(i) * line_height, Ink::kBlack);
    }
    // The baseline of the last line allowed, not of the last one filled, so with ^FT a shorter
    // text starts at the same height as a full one.
    const int last_baseline = static_cast<int>(std::min<long long>(
        static_cast<long long>(max_lines - 1) * line_height + sample.baseline, kMaxLabelSide));
    return {std::move(block), 0, last_baseline};
  }

  // Words wrapped into at most `max_lines` lines of `width` dots; "\&" breaks a line. Text
  // beyond the last line is dropped. A line's width is the sum of its words' and spaces'.
  static std::vector<std::u32string> wrapped(const LineFont& font, std::u32string_view text,
                                             int width, int max_lines) {
    // Begins with one empty line, so that lines.back() is valid from the first word on.
    std::vector<std::u32string> lines(1);
    long long line_width = 0;
    // A space between two words, with the character gaps on both of its sides.
    const int space = font.measure(U" ") + 2 * font.gap;
    std::u32string word;
    // Puts the collected word on the current line or starts a new one. In a width of 100, with 60
    // used and a space of 10, a word of 30 still fits and one of 31 moves down. A word too wide
    // for any line is set whole, not split.
    auto place_word = [&] {
      if (word.empty()) return;
      const long long word_width = font.measure(word);
      std::u32string& line = lines.back();
      if (line.empty() || width <= 0 || line_width + space + word_width <= width) {
        if (!line.empty()) {
          line += U' ';
          line_width += space;
        }
        line += word;
        line_width += word_width;
      } else {
        lines.push_back(word);
        line_width = word_width;
      }
      word.clear();
    };
    // Stops once there is one line too many, so long text is not measured to its end; the surplus
    // line is cut off below.
    for (std::size_t i = 0; i < text.size() && static_cast<int>(lines.size()) <= max_lines; ++i) {
      if (text[i] == U'\\' && i + 1 < text.size() && text[i + 1] == U'&') {
        place_word();
        lines.emplace_back();
        line_width = 0;
        ++i;
      } else if (text[i] == U' ') {
        // Repeated and leading spaces vanish, because place_word ignores an empty word and adds a
        // single space itself.
        place_word();
      } else {
        word.push_back(text[i]);
      }
    }
    place_word();
    if (static_cast<int>(lines.size()) > max_lines)
      lines.resize(static_cast<std::size_t>(max_lines));
    return lines;
  }

  const RenderOptions& options_;
  const LabelSink& sink_;
  Outcome outcome_;
  long long commands_ = 0;
  int image_saves_ = 0;

  // Stored objects, by "D:NAME.EXT".
  std::map<std::string, std::string> formats_;
  // Constant and shared, so fields can hold on to a stored picture without copying it.
  std::map<std::string, std::shared_ptr<const Bitmap>> graphics_;
  std::map<std::string, std::shared_ptr<const SoftFont>> fonts_;
  std::map<char, std::string> font_aliases_;

  // Printer settings; they hold until changed.
  int print_width_ = 0;
  int label_length_ = 0;
  int home_x_ = 0;
  int home_y_ = 0;
  int shift_ = 0;
  int top_ = 0;
  bool reverse_all_ = false;
  bool inverted_ = false;
  bool mirrored_ = false;
  bool utf8_ = false;
  double unit_scale_ = 1.0;
  Turn default_turn_ = Turn::kNone;
  // The starting size of 9 x 5 is font A's own cell, that is, magnification 1.
  char default_font_ = 'A';
  int default_font_height_ = 9;
  int default_font_width_ = 5;
  BarDefaults bars_;

  // The label being read.
  bool in_label_ = false;
  bool defining_ = false;
  bool recalling_ = false;
  std::string format_key_;
  // Offset in the text being read at which the body of the format being defined starts.
  std::size_t format_start_ = 0;
  Label label_;
  Field field_;
  // Tells whether ^A or ^A@ was given for this field; the field's own font letter cannot, since
  // its initial '0' is also a valid choice.
  bool font_chosen_ = false;
};

}  // namespace

// Each call has an interpreter of its own, so settings and stored objects do not carry over from
// one stream to the next.
Outcome render_stream(std::string_view stream, const RenderOptions& options,
                      const LabelSink& sink) {
  Interpreter interpreter(options, sink);
  return interpreter.run(stream);
}

}  // namespace marlix::preview
