/*
 * Manages the rendering context that the current job draws with. The job's rendering_context is a
 * plain pointer, set either by the caller through Vx_Set_PrinterDC() or by create_printer_dc(),
 * which keeps its own context alive in owned_context. ensure_rendering_context() creates one only
 * when the pointer is null.
 */
#include "graphics/render_context.h"

#include <memory>
#include <new>

#include "core/call.h"
#include "core/messages.h"
#include "core/state.h"

namespace marlix::graphics {
namespace {

// A new context of the library's own with its device, or null.
std::shared_ptr<RenderContext> make_library_context() {
  try {
    auto context = std::make_shared<RenderContext>();
    if (context->attach_device()) return context;
  } catch (const std::bad_alloc&) {
  }
  return nullptr;
}

}  // namespace

bool RenderContext::attach_device() {
  device_ = Surface::create(1, 1);
  return device_.has_value();
}

int create_printer_dc() {
  core::Job& job = core::job();
  if (job.rendering_context != nullptr) return kContextAlreadySet;
  job.context_supplied = 0;
  std::shared_ptr<RenderContext> context = make_library_context();
  if (!context) {
    core::report(core::kMessageDefaultDc, "On_CreatePrinterDC()");
    return kNoRenderingContext;
  }
  // The owner is stored first, since the plain pointer is taken from it and does not keep the
  // context alive.
  job.owned_context = std::move(context);
  job.rendering_context = job.owned_context.get();
  return 0;
}

int ensure_rendering_context() {
  return core::job().rendering_context != nullptr ? 0 : create_printer_dc();
}

}  // namespace marlix::graphics

extern "C" MARLIX_API CDC* marlix_create_dc(void) {
  CDC* context = new (std::nothrow) CDC;
  if (context != nullptr && !context->attach_device()) {
    delete context;
    return nullptr;
  }
  return context;
}

extern "C" MARLIX_API void marlix_destroy_dc(CDC* context) {
  marlix::core::Job& job = marlix::core::job();
  // Clears the job's pointer if it names this context, so that no later drawing reaches the
  // deleted object.
  if (context != nullptr && job.rendering_context == context) job.rendering_context = nullptr;
  delete context;
}

extern "C" MARLIX_API int Vx_Set_PrinterDC(CDC* pDC) {
  marlix::core::Job& job = marlix::core::job();
  job.rendering_context = pDC;
  if (pDC == nullptr) return 0;
  job.context_supplied = 1;
  return 1;
}
