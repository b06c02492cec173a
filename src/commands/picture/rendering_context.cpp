// The rendering-context exports: an application's own context, handed over or destroyed.
#include <new>

#include "raster/render_context.h"

// The caller owns the result and gives it back to marlix_destroy_dc; null means no memory or no
// device.
extern "C" MARLIX_API CDC* marlix_create_dc(void) {
  CDC* context = new (std::nothrow) CDC;
  if (context != nullptr && !context->attach_device()) {
    delete context;
    return nullptr;
  }
  return context;
}

extern "C" MARLIX_API void marlix_destroy_dc(CDC* context) {
  marlix::graphics::ContextState& state = marlix::graphics::context_state();
  // The shared pointer is cleared first, or later drawing would use a deleted context.
  if (context != nullptr && state.current == context) state.current = nullptr;
  delete context;
}

extern "C" MARLIX_API int Vx_Set_PrinterDC(CDC* pDC) {
  marlix::graphics::ContextState& state = marlix::graphics::context_state();
  // Null is stored too: it drops the current context and leaves `supplied` unchanged.
  state.current = pDC;
  if (pDC == nullptr) return 0;
  state.supplied = 1;
  return 1;
}
