#include "core/state.h"

#include <new>

namespace marlix::core {

Module& module() {
  static Module instance;
  return instance;
}

void reset_module() {
  Module& m = module();
  close_chinese_font_files();
  m.job.~Job();
  new (&m.job) Job();
  m.message_switch = 1;
  m.message_handler = nullptr;
  m.message_handler_data = nullptr;
  m.version_text = {};
  m.port_library = nullptr;
  m.native_port.reset();
  m.allocations_before_failure = -1;
  m.bitmaps.clear();
  m.font_engine.reset();
  m.charsets.reset();
}

void close_chinese_font_files() {
  for (std::FILE*& file : job().chinese_font_files) {
    if (file != nullptr) std::fclose(file);
    file = nullptr;
  }
}

}  // namespace marlix::core
