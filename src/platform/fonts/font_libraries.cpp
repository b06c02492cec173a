#include "fonts/font_libraries.h"

namespace marlix::text {

const FreeType* freetype() {
  static core::OnDemand<FreeType> library("FreeType", MARLIX_FREETYPE_SONAME);
  return core::get_or_report(library);
}

const Fontconfig* fontconfig() {
  static core::OnDemand<Fontconfig> library("fontconfig", MARLIX_FONTCONFIG_SONAME);
  return core::get_or_report(library);
}

const HarfBuzz* harfbuzz() {
  static core::OnDemand<HarfBuzz> library("HarfBuzz", MARLIX_HARFBUZZ_SONAME);
  return core::get_or_report(library);
}

const FriBidi* fribidi() {
  static core::OnDemand<FriBidi> library("FriBidi", MARLIX_FRIBIDI_SONAME);
  return core::get_or_report(library);
}

}  // namespace marlix::text
