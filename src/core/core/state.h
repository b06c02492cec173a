// The module-wide state: the one job the library serves and everything the exported
// functions share between calls. It lives here and nowhere else, reached through module()
// (or job()), so tests can put it back to its load state between cases.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/buffer.h"
#include "marlix/marlix.h"

namespace marlix::port {
class Library;
}
namespace marlix::graphics {
class RenderContext;
}
namespace marlix::text {
class FontEngine;
}

namespace marlix::core {

class Charsets;

inline constexpr int kVersionNumber = 408;
inline constexpr std::size_t kFormatNameCapacity = 31;  // characters, without the terminator
inline constexpr int kChineseFontFileCount = 7;

struct Job {
  Buffer format;   // prologue, label commands and, at output, the recall block
  Buffer tail;     // commands after the recall: Chinese text placements, stored-form lines
  Buffer send;     // exactly what goes to the port
  Buffer graphic;  // the latest ~DG or ~DB download text
  std::string format_name;
  // Length of the prologue at the start of the format buffer: the label commands follow it.
  std::uint32_t definition_start = 0;
  // The printer holds the stored format of the format buffer's prologue, defined by the last
  // complete output; while nothing is added to the definition, an output reprints it.
  bool format_stored = false;
  int memory_mode = 0;
  int field_encoding = MARLIX_FIELD_ENCODING_AS_GIVEN;  // of resident-font and barcode data
  std::uint16_t job_number = 0;
  int port_type = 0;
  int usb_device_count = 0;
  int network_printer_count = 0;

  // Rendering context: an application's (supplied) or one the library made (owned).
  graphics::RenderContext* rendering_context = nullptr;
  int context_supplied = 0;
  std::shared_ptr<graphics::RenderContext> owned_context;

  // The latest encoded graphic.
  std::int32_t graphic_byte_count = 0;
  std::int32_t graphic_row_bytes = 0;

  // TrueType text: 1 while the UTF-16 text is the one to render.
  int wide_text = 0;

  // Chinese glyph files, in their fixed order; null while closed.
  std::array<std::FILE*, kChineseFontFileCount> chinese_font_files{};
};

struct Module {
  Job job;
  int message_switch = 1;
  marlix_message_handler message_handler = nullptr;
  void* message_handler_data = nullptr;
  std::array<char, 32> version_text{};                  // kept between calls of Vx_Get_DLL_Version
  port::Library* port_library = nullptr;                // bound by a test; null: the native one
  std::shared_ptr<port::Library> native_port;           // made on first use
  long allocations_before_failure = -1;                 // test hook of core/memory.h
  std::vector<std::shared_ptr<marlix_bitmap>> bitmaps;  // live HBITMAP handles
  // Font configuration, faces, glyphs and character-set converters: made on first use and
  // kept for the life of the module, so no call rescans the font configuration.
  std::shared_ptr<text::FontEngine> font_engine;
  // Character-set converters and the locale's character set, made on first use.
  std::shared_ptr<Charsets> charsets;
};

Module& module();
inline Job& job() {
  return module().job;
}

// Puts the whole module back to its load state (closing what it holds); for tests.
void reset_module();

// Closes every open Chinese glyph file and forgets it.
void close_chinese_font_files();

}  // namespace marlix::core
