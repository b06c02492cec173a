#include "raster/render_context.h"

#include <memory>
#include <mutex>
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

namespace {

std::mutex& context_lock() {
  static std::mutex lock;
  return lock;
}

// create_printer_dc under the lock; the message is shown by the caller, after it.
int make_printer_dc(ContextState& state) {
  if (state.current != nullptr) return result::kRenderingContextSet;
  state.supplied = 0;
  std::shared_ptr<RenderContext> context = make_library_context();
  if (!context) return result::kNoRenderingContext;
  state.owned = std::move(context);
  state.current = state.owned.get();
  return 0;
}

int reported(int made) {
  if (made == result::kNoRenderingContext) {
    core::report(core::kMessageDefaultDc, "On_CreatePrinterDC()");
  }
  return made;
}

}  // namespace

int create_printer_dc() {
  int made = 0;
  {
    const std::lock_guard lock(context_lock());
    made = make_printer_dc(context_state());
  }
  return reported(made);
}

int ensure_rendering_context() {
  int made = 0;
  {
    const std::lock_guard lock(context_lock());
    ContextState& state = context_state();
    if (state.current != nullptr) return 0;
    made = make_printer_dc(state);
  }
  return reported(made);
}

void forget_rendering_context() {
  std::shared_ptr<RenderContext> released;
  const std::lock_guard lock(context_lock());
  ContextState& state = context_state();
  released = std::move(state.owned);
  state = {};
}

void release_library_context() {
  std::shared_ptr<RenderContext> released;
  const std::lock_guard lock(context_lock());
  ContextState& state = context_state();
  if (state.supplied == 0) state.current = nullptr;
  released = std::move(state.owned);
}

void forget_destroyed_context(ContextPointer context) {
  const std::lock_guard lock(context_lock());
  ContextState& state = context_state();
  if (context != nullptr && state.current == context) state.current = nullptr;
}

int set_rendering_context(ContextPointer context) {
  const std::lock_guard lock(context_lock());
  ContextState& state = context_state();
  state.current = context;
  if (context == nullptr) return 0;
  state.supplied = 1;
  return 1;
}

}  // namespace marlix::raster
