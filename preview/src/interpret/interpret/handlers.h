// The handlers of the command table, by family: labels and printer settings, fields, text,
// graphics, stored objects, barcodes.
#pragma once

#include "interpret/command_table.h"

namespace marlix::preview::handlers {

#define MARLIX_PREVIEW_HANDLER(name) \
  void name(Session& session, const Arguments& arguments, const Command& command)

// label_commands.cpp
MARLIX_PREVIEW_HANDLER(start_format);
MARLIX_PREVIEW_HANDLER(end_format);
MARLIX_PREVIEW_HANDLER(print_quantity);
MARLIX_PREVIEW_HANDLER(print_width);
MARLIX_PREVIEW_HANDLER(label_length);
MARLIX_PREVIEW_HANDLER(label_home);
MARLIX_PREVIEW_HANDLER(label_shift);
MARLIX_PREVIEW_HANDLER(label_top);
MARLIX_PREVIEW_HANDLER(label_reverse);
MARLIX_PREVIEW_HANDLER(print_orientation);
MARLIX_PREVIEW_HANDLER(mirror_image);
MARLIX_PREVIEW_HANDLER(units);
MARLIX_PREVIEW_HANDLER(map_clear);
MARLIX_PREVIEW_HANDLER(dots_per_millimetre);
MARLIX_PREVIEW_HANDLER(zpl_mode);
MARLIX_PREVIEW_HANDLER(format_prefix);
MARLIX_PREVIEW_HANDLER(control_prefix);
MARLIX_PREVIEW_HANDLER(delimiter);

// field_commands.cpp
MARLIX_PREVIEW_HANDLER(field_origin);
MARLIX_PREVIEW_HANDLER(field_typeset);
MARLIX_PREVIEW_HANDLER(field_data);
MARLIX_PREVIEW_HANDLER(field_separator);
MARLIX_PREVIEW_HANDLER(field_hexadecimal);
MARLIX_PREVIEW_HANDLER(field_reverse);
MARLIX_PREVIEW_HANDLER(field_number);
MARLIX_PREVIEW_HANDLER(field_orientation);
MARLIX_PREVIEW_HANDLER(serialization_field);
MARLIX_PREVIEW_HANDLER(serialization_data);

// text_commands.cpp
MARLIX_PREVIEW_HANDLER(field_block);
MARLIX_PREVIEW_HANDLER(text_block);
MARLIX_PREVIEW_HANDLER(field_parameter);
MARLIX_PREVIEW_HANDLER(font);
MARLIX_PREVIEW_HANDLER(named_font);
MARLIX_PREVIEW_HANDLER(default_font);
MARLIX_PREVIEW_HANDLER(font_identifier);
MARLIX_PREVIEW_HANDLER(character_set);
MARLIX_PREVIEW_HANDLER(text_properties);
MARLIX_PREVIEW_HANDLER(graphic_symbol);
MARLIX_PREVIEW_HANDLER(download_bitmap_font);
MARLIX_PREVIEW_HANDLER(download_truetype_font);
MARLIX_PREVIEW_HANDLER(download_intellifont);

// graphic_commands.cpp
MARLIX_PREVIEW_HANDLER(graphic_box);
MARLIX_PREVIEW_HANDLER(graphic_circle);
MARLIX_PREVIEW_HANDLER(graphic_ellipse);
MARLIX_PREVIEW_HANDLER(graphic_diagonal);
MARLIX_PREVIEW_HANDLER(graphic_field);
MARLIX_PREVIEW_HANDLER(download_graphic);
MARLIX_PREVIEW_HANDLER(download_object);
MARLIX_PREVIEW_HANDLER(recall_graphic);
MARLIX_PREVIEW_HANDLER(image_move);
MARLIX_PREVIEW_HANDLER(image_save);
MARLIX_PREVIEW_HANDLER(image_load);

// object_commands.cpp
MARLIX_PREVIEW_HANDLER(download_format);
MARLIX_PREVIEW_HANDLER(recall_format);
MARLIX_PREVIEW_HANDLER(erase_formats);
MARLIX_PREVIEW_HANDLER(erase_graphics);
MARLIX_PREVIEW_HANDLER(delete_object);
MARLIX_PREVIEW_HANDLER(transfer_object);

// barcode_commands.cpp
MARLIX_PREVIEW_HANDLER(bar_defaults);
MARLIX_PREVIEW_HANDLER(barcode);

#undef MARLIX_PREVIEW_HANDLER

}  // namespace marlix::preview::handlers
