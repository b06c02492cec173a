// The rendering-context functions: an application's own context, handed over or destroyed.
#include "picture/rendering_context.h"

#include "raster/render_context.h"

namespace marlix::picture {

CDC* create_context() {
  return raster::make_application_context();
}

void destroy_context(CDC* context) {
  raster::ContextState& state = raster::context_state();
  if (context != nullptr && state.current == context) state.current = nullptr;
  delete context;
}

int set_context(CDC* context) {
  raster::ContextState& state = raster::context_state();
  state.current = context;
  if (context == nullptr) return 0;
  state.supplied = 1;
  return 1;
}

}  // namespace marlix::picture
