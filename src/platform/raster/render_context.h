// The rendering context. The library draws nothing with it: pictures and text are drawn
// into one-bit images. It is what every rendering function obtains first, so that such a
// function fails with 3000 when no context can be had (the context holds a small device
// surface, which may be out of memory), and so that an application may make its own with
// marlix_create_dc() and hand it over with Vx_Set_PrinterDC. A context the application
// supplied is never released by the library.
#pragma once

#include <memory>
#include <optional>

#include "marlix/marlix.h"
#include "raster/surface.h"

#ifdef _WIN32
// On Windows a rendering context is a CDC object of the application's class library (or one
// of the library's own, below), laid out as that class is: its virtual table, then the
// device context the library uses, the attribute context and the printing flag.
class CDC {
 public:
  virtual ~CDC() = default;
  HDC m_hDC = nullptr;
  HDC m_hAttribDC = nullptr;
  BOOL m_bPrinting = FALSE;

  // Whether the object holds a device context (a member function: the layout stays).
  bool has_device() const { return m_hDC != nullptr; }
};

namespace marlix::raster {

// A context of the library's own: the screen's device context, released with it.
class RenderContext : public CDC {
 public:
  RenderContext() = default;
  RenderContext(const RenderContext&) = delete;
  RenderContext& operator=(const RenderContext&) = delete;
  ~RenderContext() override;

  // Obtains the screen's device context; false when the system gives none.
  bool attach_device();

  // The object's memory comes from the library's allocator, as every other (so a test can
  // make it fail: 3000).
  static void* operator new(std::size_t bytes);
  static void operator delete(void* object) noexcept;
};
using ContextPointer = CDC*;
#else
namespace marlix::raster {

class RenderContext {
 public:
  RenderContext() = default;
  RenderContext(const RenderContext&) = delete;
  RenderContext& operator=(const RenderContext&) = delete;
  virtual ~RenderContext() = default;

  // Obtains the device behind the context; false when its memory cannot be had.
  bool attach_device();
  bool has_device() const { return device_.has_value(); }

 private:
  std::optional<Surface> device_;
};
using ContextPointer = RenderContext*;
#endif

// A new context for the application (marlix_create_dc); null when it cannot be made.
marlix_dc* make_application_context();

// The rendering context the library draws with: an application's (supplied) or one the
// library made (owned). Part of the module state, shared by every job; the functions below
// read and change it under its lock (tests may look at it directly).
struct ContextState {
  ContextPointer current = nullptr;
  int supplied = 0;
  std::shared_ptr<RenderContext> owned;
};
ContextState& context_state();

// Forgets the context, even an application's, and releases the library's own (an opening).
void forget_rendering_context();
// Releases the library's own context; an application's stays set (a closing).
void release_library_context();
// Forgets `context` where it is the one set (an application destroys it).
void forget_destroyed_context(ContextPointer context);
// Sets an application's context (null: none, the library makes its own when needed); 1 when
// one was set, else 0.
int set_rendering_context(ContextPointer context);

// Makes a context of the library's own and sets it: 3002 at once when one is set already;
// otherwise 0, or 3000 with message 400 titled "On_CreatePrinterDC()" when no context could
// be made (nothing then stays set, so the next rendering call tries again).
int create_printer_dc();

// The first step of every rendering function: 0 when a context is set or could be made,
// otherwise create_printer_dc's error.
int ensure_rendering_context();

}  // namespace marlix::raster

#ifndef _WIN32
// The public marlix_dc (CDC) of the header: an application's rendering context.
struct marlix_dc final : marlix::raster::RenderContext {};
#endif
