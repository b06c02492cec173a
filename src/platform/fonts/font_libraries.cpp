#include "fonts/font_libraries.h"

namespace marlix::fonts {

const FreeType* freetype() {
  return core::on_demand<FreeType>("FreeType", MARLIX_FREETYPE_SONAME);
}

const Fontconfig* fontconfig() {
  return core::on_demand<Fontconfig>("fontconfig", MARLIX_FONTCONFIG_SONAME);
}

const HarfBuzz* harfbuzz() {
  return core::on_demand<HarfBuzz>("HarfBuzz", MARLIX_HARFBUZZ_SONAME);
}

const FriBidi* fribidi() {
  return core::on_demand<FriBidi>("FriBidi", MARLIX_FRIBIDI_SONAME);
}

}  // namespace marlix::fonts
