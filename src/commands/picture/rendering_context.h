// The rendering-context functions: an application's own context made (marlix_create_dc),
// destroyed (marlix_destroy_dc) and handed over (Vx_Set_PrinterDC).
#pragma once

#include "marlix/marlix.h"

namespace marlix::picture {

CDC* create_context();
void destroy_context(CDC* context);
// 1 when a context was set, 0 when `context` is null (the library makes its own again).
int set_context(CDC* context);

}  // namespace marlix::picture
