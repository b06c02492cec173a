// The rendering-context exports: an application's own context, handed over or destroyed.
#include <new>

#include "core/call.h"
#include "core/state.h"
#include "raster/render_context.h"

using marlix::core::Call;

extern "C" MARLIX_API CDC* marlix_create_dc(void) {
  return Call::untraced("marlix_create_dc").run([](const Call&) -> CDC* {
    return marlix::raster::make_application_context();
  });
}

extern "C" MARLIX_API void marlix_destroy_dc(CDC* context) {
  return Call::untraced("marlix_destroy_dc").run([&](const Call&) {
    marlix::raster::ContextState& state = marlix::raster::context_state();
    if (context != nullptr && state.current == context) state.current = nullptr;
    delete context;
  });
}

extern "C" MARLIX_API int Vx_Set_PrinterDC(CDC* pDC) {
  return Call::untraced("Vx_Set_PrinterDC").run([&](const Call&) {
    marlix::raster::ContextState& state = marlix::raster::context_state();
    state.current = pDC;
    if (pDC == nullptr) return 0;
    state.supplied = 1;
    return 1;
  });
}
