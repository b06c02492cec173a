// The module state: what the exported functions share between calls. Each layer keeps its
// own part (a struct of its own, reached through module_part<Part>()); this file holds the
// core's part, the job record and the message settings, and knows no upper layer. Every
// part is made on first use and registered, so that reset_module() can put each back to its
// load state by making it anew: a field added to a part is reset with it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "core/buffer.h"
#include "marlix/marlix.h"

namespace marlix::core {

class Charsets;

inline constexpr int kVersionNumber = 408;
inline constexpr std::size_t kFormatNameCapacity = 31;  // characters, without the terminator

// The job record.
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
};

// The core's part.
struct Module {
  Job job;
  int message_switch = 1;
  marlix_message_handler message_handler = nullptr;
  void* message_handler_data = nullptr;
  std::array<char, 32> version_text{};   // kept between calls of Vx_Get_DLL_Version
  long allocations_before_failure = -1;  // test hook of core/memory.h
  // Character-set converters and the locale's character set, made on first use.
  std::shared_ptr<Charsets> charsets;
  // How pictures become dots (marlix_set_picture_conversion): the mode and its level.
  int picture_conversion_mode = 0;
  int picture_conversion_level = 0;
};

// Adds `reset` to the functions reset_module() calls (module_part does it for each part).
void register_reset(void (*reset)());

// The part of the module state of type `Part` (default-constructible), made on first use.
template <class Part>
Part& module_part() {
  static Part part;
  static const bool registered = (register_reset([] {
                                    std::destroy_at(&part);
                                    std::construct_at(&part);
                                  }),
                                  true);
  (void)registered;
  return part;
}

inline Module& module() {
  return module_part<Module>();
}
inline Job& job() {
  return module().job;
}

// Puts every part of the module back to its load state, the latest made first (closing and
// releasing what they hold); for tests.
void reset_module();

}  // namespace marlix::core
