#include "fonts/font_libraries.h"

namespace marlix::text {

const FreeType* freetype() {
  static auto& library = *new core::OnDemand<FreeType>("FreeType", MARLIX_FREETYPE_SONAME);
  return core::get_or_report(library);
}

const Fontconfig* fontconfig() {
  static auto& library = *new core::OnDemand<Fontconfig>("fontconfig", MARLIX_FONTCONFIG_SONAME);
  return core::get_or_report(library);
}

const HarfBuzz* harfbuzz() {
  static auto& library = *new core::OnDemand<HarfBuzz>("HarfBuzz", MARLIX_HARFBUZZ_SONAME);
  return core::get_or_report(library);
}

const FriBidi* fribidi() {
  static auto& library = *new core::OnDemand<FriBidi>("FriBidi", MARLIX_FRIBIDI_SONAME);
  return core::get_or_report(library);
}

}  // namespace marlix::text
