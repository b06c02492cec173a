// The module-wide state: the one job the library serves and everything the exported
// functions share between calls. It lives here and nowhere else, reached through module()
// (or job()), so tests can put it back to its load state between cases.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/buffer.h"
#include "core/memory.h"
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

// A Chinese glyph file held in memory: its glyphs are read whole when it is opened and
// kept while the file stays the same, so that opening it again reads nothing.
struct ChineseGlyphFile {
  bool open = false;  // cleared by every conversion
  // Device, inode, size, modification and status change times (ns) of the file read.
  std::array<std::int64_t, 5> identity{};
  Block glyphs;  // the file's glyph range; what a short file lacks is white
};

struct Job {
  Buffer format;  // prologue, label commands and, at output, the recall block
  Buffer tail;    // commands after the recall: Chinese text placements, stored-form lines
  Buffer send;    // exactly what goes to the port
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

  // Chinese glyph files, in their fixed order.
  std::array<ChineseGlyphFile, kChineseFontFileCount> chinese_font_files{};
};

struct Module {
  Job job;
  int message_switch = 1;
  marlix_message_handler message_handler = nullptr;
  void* message_handler_data = nullptr;
  std::array<char, 32> version_text{};         // kept between calls of Vx_Get_DLL_Version
  port::Library* port_library = nullptr;       // bound by a test; null: the native one
  std::shared_ptr<port::Library> native_port;  // made on first use
  long allocations_before_failure = -1;        // test hook of core/memory.h
  // Live HBITMAP handles, found by the handle.
  std::unordered_map<HBITMAP, std::shared_ptr<marlix_bitmap>> bitmaps;
  // Font configuration, faces, glyphs and character-set converters: made on first use and
  // kept for the life of the module, so no call rescans the font configuration.
  std::shared_ptr<text::FontEngine> font_engine;
  // Character-set converters and the locale's character set, made on first use.
  std::shared_ptr<Charsets> charsets;
  // How pictures become dots (marlix_set_picture_conversion): the mode and its level.
  int picture_conversion_mode = 0;
  int picture_conversion_level = 0;
};

Module& module();
inline Job& job() {
  return module().job;
}

// Puts the whole module back to its load state (closing what it holds); for tests.
void reset_module();

// Marks every Chinese glyph file closed (its glyphs stay for the next opening).
void close_chinese_font_files();

}  // namespace marlix::core
