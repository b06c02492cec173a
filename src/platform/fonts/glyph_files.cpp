#include "fonts/glyph_files.h"

#include <mutex>
#include <utility>

#include "core/state.h"

namespace marlix::fonts {
namespace {

struct GlyphFiles {
  std::mutex lock;
  std::array<std::shared_ptr<const GlyphFileReading>, kChineseFontFileCount> latest;
};

}  // namespace

std::shared_ptr<const GlyphFileReading> latest_reading(std::size_t slot) {
  GlyphFiles& files = core::module_part<GlyphFiles>();
  const std::lock_guard lock(files.lock);
  return files.latest.at(slot);
}

void keep_reading(std::size_t slot, std::shared_ptr<const GlyphFileReading> reading) {
  GlyphFiles& files = core::module_part<GlyphFiles>();
  std::shared_ptr<const GlyphFileReading> replaced;  // released after the lock
  const std::lock_guard lock(files.lock);
  replaced = std::exchange(files.latest.at(slot), std::move(reading));
}

}  // namespace marlix::fonts
