#include "interpret/command_table.h"

#include <algorithm>

#include "interpret/handlers.h"

namespace marlix::preview {
namespace {

using namespace param;
namespace h = handlers;

constexpr double kSide = 32000;  // the longest side of a label, in dots

// ---- Parameter lists, in the order of the reference -----------------------------------------

constexpr Parameter kRestOnly[] = {rest()};
constexpr Parameter kName[] = {text()};

constexpr Parameter kFieldOrigin[] = {dots(0, 0, kSide), dots(0, 0, kSide), integer(0, 0, 2)};
constexpr Parameter kFieldOrientation[] = {orientation(), integer(0, 0, 2)};
constexpr Parameter kFieldNumber[] = {integer(0, 0, 9999)};
constexpr Parameter kFieldBlock[] = {dots(0, 0, kSide), integer(1, 1, 9999), dots(0, -9999, 9999),
                                     letter('L', "LCRJ"), dots(0, 0, 9999)};
constexpr Parameter kTextBlock[] = {orientation(), dots(1, 1, kSide), dots(1, 1, kSide)};
constexpr Parameter kFieldParameter[] = {letter('H', "HVR"), dots(0, 0, 9999)};
constexpr Parameter kSerializationField[] = {text(), text()};
constexpr Parameter kSerializationData[] = {text(), integer(1, -99999999, 99999999), yes_no(false)};

constexpr Parameter kFont[] = {text(), orientation(), dots(kNoDefault, 0, kSide),
                               dots(kNoDefault, 0, kSide)};
constexpr Parameter kNamedFont[] = {orientation(), dots(kNoDefault, 0, kSide),
                                    dots(kNoDefault, 0, kSide), text()};
constexpr Parameter kDefaultFont[] = {text(), dots(kNoDefault, 0, kSide),
                                      dots(kNoDefault, 0, kSide)};
constexpr Parameter kFontIdentifier[] = {text(), text()};
constexpr Parameter kCharacterSet[] = {integer(0, 0, 36), rest()};
constexpr Parameter kTextProperties[] = {integer(0, 0, 1), integer(0, 0, 1), integer(0, 0, 1),
                                         integer(0, 0, 1)};
constexpr Parameter kGraphicSymbol[] = {orientation(), dots(kNoDefault, 0, kSide),
                                        dots(kNoDefault, 0, kSide)};
constexpr Parameter kBitmapFont[] = {rest()};
constexpr Parameter kTrueTypeFont[] = {text(), integer(0, 0, 1e9), rest()};

constexpr Parameter kBox[] = {dots(kNoDefault, 1, kSide), dots(kNoDefault, 1, kSide),
                              dots(1, 1, kSide), letter('B', "BW"), integer(0, 0, 8)};
constexpr Parameter kCircle[] = {dots(3, 3, 4095), dots(1, 1, 4095), letter('B', "BW")};
constexpr Parameter kEllipse[] = {dots(kNoDefault, 3, 4095), dots(kNoDefault, 3, 4095),
                                  dots(1, 1, 4095), letter('B', "BW")};
constexpr Parameter kDiagonal[] = {dots(kNoDefault, 1, kSide), dots(kNoDefault, 1, kSide),
                                   dots(1, 1, kSide), letter('B', "BW"), letter('R', "RL/\\")};
constexpr Parameter kGraphicField[] = {letter('A', "ABC"), integer(0, 0, 1e9), integer(0, 0, 1e9),
                                       integer(0, 0, 1e9), rest()};
constexpr Parameter kDownloadGraphic[] = {text(), integer(0, 0, 1e9), integer(0, 0, 1e9), rest()};
constexpr Parameter kDownloadObject[] = {
    text(), letter('A', "ABCP"), text(), integer(0, 0, 1e9), integer(0, 0, 1e9), rest()};
constexpr Parameter kRecallGraphic[] = {text(), integer(1, 1, 10), integer(1, 1, 10)};
constexpr Parameter kImageSave[] = {text(), yes_no(true)};
constexpr Parameter kTransfer[] = {text(), text()};

constexpr Parameter kQuantity[] = {integer(1, 1, 99999999), integer(0, 0, 99999999),
                                   integer(0, 0, 99999999), yes_no(false), yes_no(true)};
constexpr Parameter kPrintWidth[] = {dots(kNoDefault, 2, kSide)};
constexpr Parameter kLabelLength[] = {dots(kNoDefault, 1, kSide)};
constexpr Parameter kLabelHome[] = {dots(0, 0, kSide), dots(0, 0, kSide)};
constexpr Parameter kLabelShift[] = {dots(0, -9999, 9999)};
constexpr Parameter kLabelTop[] = {dots(0, -120, 120)};
constexpr Parameter kYesNoNo[] = {yes_no(false)};
constexpr Parameter kYesNoYes[] = {yes_no(true)};
constexpr Parameter kOrientation[] = {letter('N', "NI")};
constexpr Parameter kUnits[] = {letter('D', "DIM"), integer(0, 0, 600), integer(0, 0, 600)};
constexpr Parameter kDensity[] = {letter('A', "AB")};
constexpr Parameter kMode[] = {integer(2, 1, 2)};
constexpr Parameter kBarDefaults[] = {dots(kNoDefault, 1, 10), number(kNoDefault, 2, 3),
                                      dots(kNoDefault, 1, kSide)};

// Barcodes: the orientation first (none for ^BD), then the symbology's own parameters, which
// the layout's symbology table reads by position.
constexpr Parameter kHeight = dots(kNoDefault, 1, kSide);
constexpr Parameter kCode11[] = {orientation(), yes_no(false), kHeight, yes_no(true),
                                 yes_no(false)};
constexpr Parameter kLinear[] = {orientation(), kHeight, yes_no(true), yes_no(false),
                                 yes_no(false)};
constexpr Parameter kLinearAbove[] = {orientation(), kHeight, yes_no(true), yes_no(true),
                                      yes_no(false)};
constexpr Parameter kCheckFirst[] = {orientation(), yes_no(false), kHeight, yes_no(true),
                                     yes_no(false)};
constexpr Parameter kUpcWithCheck[] = {orientation(), kHeight, yes_no(true), yes_no(false),
                                       yes_no(true)};
constexpr Parameter kCode49[] = {orientation(), integer(kNoDefault, 1, kSide), letter('N', "NAB"),
                                 letter('A', "012345A")};
constexpr Parameter kPostal[] = {orientation(), kHeight, yes_no(false), yes_no(false)};
constexpr Parameter kPostalTyped[] = {orientation(), kHeight, yes_no(false), yes_no(false),
                                      integer(0, 0, 3)};
constexpr Parameter kPdf417[] = {orientation(),     dots(kNoDefault, 1, kSide), integer(0, 0, 8),
                                 integer(0, 0, 30), integer(0, 0, 90),          yes_no(false)};
constexpr Parameter kMicroPdf417[] = {orientation(), dots(kNoDefault, 1, 9999), integer(0, 0, 33)};
constexpr Parameter kCode128[] = {orientation(), kHeight,       yes_no(true),
                                  yes_no(false), yes_no(false), letter('N', "NUAD")};
constexpr Parameter kCodablock[] = {orientation(),     dots(8, 2, kSide), yes_no(true),
                                    integer(0, 0, 62), integer(0, 0, 44), letter('F', "AEF")};
constexpr Parameter kMaxiCode[] = {integer(2, 2, 6), integer(1, 1, 8), integer(1, 1, 8)};
constexpr Parameter kCodabar[] = {orientation(),      yes_no(false), kHeight,
                                  yes_no(true),       yes_no(false), letter('A', "ABCD"),
                                  letter('A', "ABCD")};
constexpr Parameter kLogmars[] = {orientation(), kHeight, yes_no(false)};
constexpr Parameter kMsi[] = {orientation(), letter('B', "ABCD"), kHeight,
                              yes_no(true),  yes_no(false),       yes_no(false)};
constexpr Parameter kQrCode[] = {orientation(), integer(2, 1, 2), integer(kNoDefault, 1, 10),
                                 letter('Q', "HQML"), integer(7, 0, 7)};
constexpr Parameter kDataBar[] = {orientation(),    integer(1, 1, 12),  integer(kNoDefault, 1, 10),
                                  integer(1, 1, 2), dots(25, 1, kSide), integer(22, 2, 22)};
constexpr Parameter kDataMatrix[] = {orientation(),
                                     dots(kNoDefault, 1, kSide),
                                     integer(0, 0, 200),
                                     integer(0, 0, 144),
                                     integer(0, 0, 144),
                                     integer(6, 1, 6),
                                     text(),
                                     integer(1, 1, 2)};
constexpr Parameter kAztec[] = {
    orientation(), integer(kNoDefault, 1, 10), yes_no(false), integer(0, 0, 300),
    yes_no(false), integer(1, 1, 26),          text()};

// ---- The table ----------------------------------------------------------------------------------

constexpr Effect kDrawn = Effect::kDrawn;
constexpr Effect kIgnored = Effect::kIgnored;
constexpr Effect kNotDrawn = Effect::kNotDrawn;

// Commands that set up, move or ask the printer, its media, sensors, memory, clock and
// network: accepted without a warning. Their parameters are not read.
#define IGNORED(name, prefixes)  \
  {                              \
    name, prefixes, kIgnored, {} \
  }

constexpr CommandEntry kCommands[] = {
    // Labels, their size and the printer settings that shape them.
    {"XA", "^", kDrawn, {}, h::start_format},
    {"XZ", "^", kDrawn, {}, h::end_format},
    {"PQ", "^", kDrawn, kQuantity, h::print_quantity},
    {"PW", "^", kDrawn, kPrintWidth, h::print_width},
    {"LL", "^", kDrawn, kLabelLength, h::label_length},
    {"LH", "^", kDrawn, kLabelHome, h::label_home},
    {"LS", "^", kDrawn, kLabelShift, h::label_shift},
    {"LT", "^", kDrawn, kLabelTop, h::label_top},
    {"LR", "^", kDrawn, kYesNoNo, h::label_reverse},
    {"PO", "^", kDrawn, kOrientation, h::print_orientation},
    {"PM", "^", kDrawn, kYesNoNo, h::mirror_image},
    {"MU", "^", kDrawn, kUnits, h::units},
    {"MC", "^", kDrawn, kYesNoYes, h::map_clear},
    {"JM", "^", kDrawn, kDensity, h::dots_per_millimetre},
    {"SZ", "^", kDrawn, kMode, h::zpl_mode},
    {"CC", "^~", kDrawn, kRestOnly, h::format_prefix},
    {"CT", "^~", kDrawn, kRestOnly, h::control_prefix},
    {"CD", "^~", kDrawn, kRestOnly, h::delimiter},
    // Fields.
    {"FO", "^", kDrawn, kFieldOrigin, h::field_origin},
    {"FT", "^", kDrawn, kFieldOrigin, h::field_typeset},
    {"FD", "^", kDrawn, kRestOnly, h::field_data},
    {"FV", "^", kDrawn, kRestOnly, h::field_data},
    {"FS", "^", kDrawn, {}, h::field_separator},
    {"FH", "^", kDrawn, kRestOnly, h::field_hexadecimal},
    {"FR", "^", kDrawn, {}, h::field_reverse},
    {"FN", "^", kDrawn, kFieldNumber, h::field_number},
    {"FW", "^", kDrawn, kFieldOrientation, h::field_orientation},
    {"FX", "^", kDrawn, kRestOnly},  // a comment
    {"SF", "^", kDrawn, kSerializationField, h::serialization_field},
    {"SN", "^", kDrawn, kSerializationData, h::serialization_data},
    {"FC",
     "^",
     kNotDrawn,
     {},
     nullptr,
     Layout::kDelimited,
     "clock fields: the indicators are drawn as written, not as the printer's date and time"},
    {"FM",
     "^",
     kNotDrawn,
     {},
     nullptr,
     Layout::kDelimited,
     "the further origins of a symbol split over several fields"},
    // Text.
    {"A", "^", kDrawn, kFont, h::font, Layout::kFontLetterFirst},
    {"A@", "^", kDrawn, kNamedFont, h::named_font},
    {"CF", "^", kDrawn, kDefaultFont, h::default_font},
    {"CW", "^", kDrawn, kFontIdentifier, h::font_identifier},
    {"CI", "^", kDrawn, kCharacterSet, h::character_set},
    {"FB", "^", kDrawn, kFieldBlock, h::field_block},
    {"TB", "^", kDrawn, kTextBlock, h::text_block},
    {"FP", "^", kDrawn, kFieldParameter, h::field_parameter},
    {"PA", "^", kDrawn, kTextProperties, h::text_properties},
    {"GS", "^", kDrawn, kGraphicSymbol, h::graphic_symbol},
    {"DB", "~", kDrawn, kBitmapFont, h::download_bitmap_font},
    {"DU", "~", kDrawn, kTrueTypeFont, h::download_truetype_font},
    {"DT", "~", kDrawn, kTrueTypeFont, h::download_truetype_font},
    {"DS", "~", kNotDrawn, kTrueTypeFont, h::download_intellifont, Layout::kDelimited,
     "Intellifont scalable fonts"},
    {"FL",
     "^",
     kNotDrawn,
     {},
     nullptr,
     Layout::kDelimited,
     "font links: characters a font lacks are not taken from the linked font"},
    {"SE", "^", kNotDrawn, {}, nullptr, Layout::kDelimited, "encoding tables of Asian fonts"},
    {"DE", "~", kIgnored, {}},  // an encoding table, used only through ^SE
    // Graphics.
    {"GB", "^", kDrawn, kBox, h::graphic_box},
    {"GC", "^", kDrawn, kCircle, h::graphic_circle},
    {"GE", "^", kDrawn, kEllipse, h::graphic_ellipse},
    {"GD", "^", kDrawn, kDiagonal, h::graphic_diagonal},
    {"GF", "^", kDrawn, kGraphicField, h::graphic_field},
    {"DG", "~^", kDrawn, kDownloadGraphic, h::download_graphic},
    {"DY", "~", kDrawn, kDownloadObject, h::download_object},
    {"XG", "^", kDrawn, kRecallGraphic, h::recall_graphic},
    {"IM", "^", kDrawn, kName, h::image_move},
    {"IS", "^", kDrawn, kImageSave, h::image_save},
    {"IL", "^", kDrawn, kName, h::image_load},
    // Stored objects.
    {"DF", "^", kDrawn, kName, h::download_format},
    {"XF", "^", kDrawn, kName, h::recall_format},
    {"EF", "~^", kDrawn, kName, h::erase_formats},
    {"EG", "~^", kDrawn, {}, h::erase_graphics},
    {"ID", "^", kDrawn, kName, h::delete_object},
    {"TO", "^", kDrawn, kTransfer, h::transfer_object},
    {"CM",
     "^",
     kNotDrawn,
     {},
     nullptr,
     Layout::kDelimited,
     "changed memory letters: objects are looked up by the letters as written"},
    // Barcodes.
    {"BY", "^", kDrawn, kBarDefaults, h::bar_defaults},
    {"B0", "^", kDrawn, kAztec, h::barcode},
    {"BO", "^", kDrawn, kAztec, h::barcode},
    {"B1", "^", kDrawn, kCode11, h::barcode},
    {"B2", "^", kDrawn, kLinear, h::barcode},
    {"B3", "^", kDrawn, kCheckFirst, h::barcode},
    {"B4", "^", kDrawn, kCode49, h::barcode},
    {"B5", "^", kDrawn, kPostal, h::barcode},
    {"B7", "^", kDrawn, kPdf417, h::barcode},
    {"B8", "^", kDrawn, kLinear, h::barcode},
    {"B9", "^", kDrawn, kUpcWithCheck, h::barcode},
    {"BA", "^", kDrawn, kLinear, h::barcode},
    {"BB", "^", kDrawn, kCodablock, h::barcode},
    {"BC", "^", kDrawn, kCode128, h::barcode},
    {"BD", "^", kDrawn, kMaxiCode, h::barcode},
    {"BE", "^", kDrawn, kLinear, h::barcode},
    {"BF", "^", kDrawn, kMicroPdf417, h::barcode},
    {"BI", "^", kDrawn, kLinear, h::barcode},
    {"BJ", "^", kDrawn, kLinear, h::barcode},
    {"BK", "^", kDrawn, kCodabar, h::barcode},
    {"BL", "^", kDrawn, kLogmars, h::barcode},
    {"BM", "^", kDrawn, kMsi, h::barcode},
    {"BP", "^", kDrawn, kCheckFirst, h::barcode},
    {"BQ", "^", kDrawn, kQrCode, h::barcode},
    {"BR", "^", kDrawn, kDataBar, h::barcode},
    {"BS", "^", kDrawn, kLinearAbove, h::barcode},
    {"BU", "^", kDrawn, kUpcWithCheck, h::barcode},
    {"BX", "^", kDrawn, kDataMatrix, h::barcode},
    {"BZ", "^", kDrawn, kPostalTyped, h::barcode},
    {"BT", "^", kNotDrawn, {}, nullptr, Layout::kDelimited, "TLC39 symbols"},
    // Labels the printer makes itself.
    {"WC", "~", kNotDrawn, {}, nullptr, Layout::kDelimited, "the configuration label"},
    {"WD", "^", kNotDrawn, {}, nullptr, Layout::kDelimited, "the directory label"},
    {"LF", "^", kNotDrawn, {}, nullptr, Layout::kDelimited, "the font links label"},
    {"WL", "~", kNotDrawn, {}, nullptr, Layout::kDelimited, "the network configuration label"},
    // Printer set-up, media and motion.
    IGNORED("MD", "^"),
    IGNORED("PR", "^~"),
    IGNORED("SD", "~"),
    IGNORED("MM", "^"),
    IGNORED("MN", "^"),
    IGNORED("MT", "^"),
    IGNORED("MF", "^"),
    IGNORED("ML", "^"),
    IGNORED("MP", "^"),
    IGNORED("MW", "^"),
    IGNORED("MA", "^"),
    IGNORED("MI", "^"),
    IGNORED("JU", "^"),
    IGNORED("JA", "~"),
    IGNORED("JB", "^~"),
    IGNORED("JC", "~"),
    IGNORED("JD", "~"),
    IGNORED("JE", "~"),
    IGNORED("JF", "~"),
    IGNORED("JG", "~"),
    IGNORED("JH", "^"),
    IGNORED("JI", "^~"),
    IGNORED("JJ", "^"),
    IGNORED("JL", "~"),
    IGNORED("JN", "~"),
    IGNORED("JO", "~"),
    IGNORED("JP", "~"),
    IGNORED("JQ", "~"),
    IGNORED("JR", "~"),
    IGNORED("JS", "^~"),
    IGNORED("JT", "^"),
    IGNORED("JW", "^"),
    IGNORED("JX", "~"),
    IGNORED("JZ", "^"),
    IGNORED("KB", "~"),
    IGNORED("KD", "^"),
    IGNORED("KL", "^"),
    IGNORED("KN", "^"),
    IGNORED("KP", "^"),
    IGNORED("KV", "^"),
    IGNORED("PF", "^"),
    IGNORED("PH", "^~"),
    IGNORED("PL", "^"),
    IGNORED("PN", "^"),
    IGNORED("PP", "^~"),
    IGNORED("PS", "~"),
    IGNORED("RO", "~"),
    IGNORED("SC", "^"),
    IGNORED("SL", "^"),
    IGNORED("SO", "^"),
    IGNORED("SP", "^"),
    IGNORED("SR", "^"),
    IGNORED("SS", "^"),
    IGNORED("ST", "^"),
    IGNORED("TA", "~"),
    IGNORED("XB", "^"),
    IGNORED("XS", "^"),
    IGNORED("ZZ", "^"),
    IGNORED("CN", "^"),
    IGNORED("CO", "^"),
    IGNORED("CP", "^"),
    IGNORED("CV", "^"),
    IGNORED("DN", "~"),
    IGNORED("JK", "^"),
    IGNORED("MS", "^"),
    IGNORED("SI", "^"),
    IGNORED("KC", "^"),
    // Host queries and uploads.
    IGNORED("HB", "~"),
    IGNORED("HD", "~"),
    IGNORED("HF", "^"),
    IGNORED("HG", "^"),
    IGNORED("HH", "^"),
    IGNORED("HI", "~"),
    IGNORED("HM", "~"),
    IGNORED("HQ", "~"),
    IGNORED("HS", "~"),
    IGNORED("HT", "^"),
    IGNORED("HU", "~"),
    IGNORED("HV", "^"),
    IGNORED("HW", "^"),
    IGNORED("HY", "^"),
    IGNORED("HZ", "^"),
    IGNORED("HL", "^~"),
    IGNORED("WQ", "~"),
    // Network, wireless and alerts.
    IGNORED("NB", "^"),
    IGNORED("NC", "~"),
    IGNORED("ND", "^"),
    IGNORED("NI", "^"),
    IGNORED("NN", "^"),
    IGNORED("NP", "^"),
    IGNORED("NR", "~"),
    IGNORED("NS", "^"),
    IGNORED("NT", "~"),
    IGNORED("NW", "^"),
    IGNORED("SQ", "^"),
    IGNORED("SX", "^"),
    IGNORED("WA", "^"),
    IGNORED("WE", "^"),
    IGNORED("WI", "^"),
    IGNORED("WP", "^"),
    IGNORED("WR", "~"),
    IGNORED("WS", "^"),
    IGNORED("WX", "^"),
    IGNORED("NM", "^"),
    IGNORED("WL", "^"),  // wireless security; ~WL prints the network configuration label
    // RFID encoding: the tag, not the printed picture.
    IGNORED("RB", "^"),
    IGNORED("RE", "^"),
    IGNORED("RF", "^"),
    IGNORED("RI", "^"),
    IGNORED("RM", "^"),
    IGNORED("RN", "^"),
    IGNORED("RQ", "^"),
    IGNORED("RR", "^"),
    IGNORED("RS", "^"),
    IGNORED("RT", "^"),
    IGNORED("RU", "^"),
    IGNORED("RV", "~"),
    IGNORED("RW", "^"),
    IGNORED("RZ", "^"),
    IGNORED("RA", "^"),
    IGNORED("RL", "^"),
    IGNORED("HR", "^"),
    IGNORED("WF", "^"),
    IGNORED("WT", "^"),
    IGNORED("WV", "^"),
};

#undef IGNORED

}  // namespace

std::span<const CommandEntry> command_table() {
  return kCommands;
}

const CommandEntry* find_command(char prefix, std::string_view name) {
  const CommandEntry* other = nullptr;
  for (const CommandEntry& row : kCommands) {
    if (row.name != name) continue;
    if (row.prefixes.find(prefix) != std::string_view::npos) return &row;
    other = &row;
  }
  return other;
}

bool is_control_command(std::string_view name) {
  return std::any_of(std::begin(kCommands), std::end(kCommands), [&](const CommandEntry& row) {
    return row.name == name && row.prefixes.find('~') != std::string_view::npos;
  });
}

}  // namespace marlix::preview
