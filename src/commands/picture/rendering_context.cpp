// The rendering-context functions: an application's own context, handed over or destroyed.
#include "picture/rendering_context.h"

#include "raster/render_context.h"

namespace marlix::picture {

CDC* create_context() {
  return raster::make_application_context();
}

void destroy_context(CDC* context) {
  raster::forget_destroyed_context(context);
  delete context;
}

int set_context(CDC* context) {
  return raster::set_rendering_context(context);
}

}  // namespace marlix::picture
