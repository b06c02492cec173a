#include "raster/render_context.h"

#include <memory>
#include <new>

#include "core/call.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/state.h"

namespace marlix::raster {
namespace {

// A new context of the library's own with its device, or null.
std::shared_ptr<RenderContext> make_library_context() {
  try {
    std::shared_ptr<RenderContext> context(new RenderContext);
    if (context->attach_device()) return context;
  } catch (const std::bad_alloc&) {
  }
  return nullptr;
}

}  // namespace

#ifdef _WIN32
void* RenderContext::operator new(std::size_t bytes) {
  if (void* block = core::allocate(bytes)) return block;
  throw std::bad_alloc();
}

void RenderContext::operator delete(void* object) noexcept {
  core::release(object);
}

RenderContext::~RenderContext() {
  if (m_hDC != nullptr) ::ReleaseDC(nullptr, m_hDC);
}

bool RenderContext::attach_device() {
  m_hDC = ::GetDC(nullptr);
  m_hAttribDC = m_hDC;
  return m_hDC != nullptr;
}

marlix_dc* make_application_context() {
  RenderContext* context = nullptr;
  try {
    context = new RenderContext;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  if (!context->attach_device()) {
    delete context;
    return nullptr;
  }
  return context;
}
#else
bool RenderContext::attach_device() {
  device_ = Surface::create(1, 1);
  return device_.has_value();
}

marlix_dc* make_application_context() {
  auto* context = new (std::nothrow) marlix_dc;
  if (context != nullptr && !context->attach_device()) {
    delete context;
    return nullptr;
  }
  return context;
}
#endif

ContextState& context_state() {
  return core::module_part<ContextState>();
}

int create_printer_dc() {
  ContextState& state = context_state();
  if (state.current != nullptr) return result::kRenderingContextSet;
  state.supplied = 0;
  std::shared_ptr<RenderContext> context = make_library_context();
  if (!context) {
    core::report(core::kMessageDefaultDc, "On_CreatePrinterDC()");
    return result::kNoRenderingContext;
  }
  state.owned = std::move(context);
  state.current = state.owned.get();
  return 0;
}

int ensure_rendering_context() {
  return context_state().current != nullptr ? 0 : create_printer_dc();
}

}  // namespace marlix::raster
