// Libraries that only some calls need are opened with dlopen the first time one of those
// calls runs, so that loading this library loads none of them, nor the libraries they bring
// along. Each is described by a table of the functions taken from it:
//
//   #define MARLIX_FRIBIDI_FUNCTIONS(F) F(fribidi_get_bidi_type) F(fribidi_get_bidi_types)
//   MARLIX_LIBRARY_TABLE(FriBidi, MARLIX_FRIBIDI_FUNCTIONS)
//
// makes `struct FriBidi` with one member per function, of the function's own type and
// under its own name, so that a call reads `fribidi->fribidi_get_bidi_type(c)`.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/error.h"

namespace marlix::core {

// One library opened by its SONAME. Closed again when it is destroyed: an opening whose
// functions are in use is kept for the life of the process instead (see OnDemand).
class OnDemandLibrary {
 public:
  // On failure error() says why.
  explicit OnDemandLibrary(const char* soname);
  ~OnDemandLibrary();
  OnDemandLibrary(const OnDemandLibrary&) = delete;
  OnDemandLibrary& operator=(const OnDemandLibrary&) = delete;

  // Sets `function` to the library's function `name`. False, with error() saying which one,
  // when the library is not open or lacks it.
  template <typename Function>
  bool resolve(const char* name, Function& function) {
    function = reinterpret_cast<Function>(symbol(name));
    return function != nullptr;
  }

  // Empty while every step so far succeeded.
  const std::string& error() const { return error_; }

 private:
  void* symbol(const char* name);

  void* handle_;
  std::string error_;
};

#define MARLIX_LIBRARY_MEMBER(name) decltype(&::name) name = nullptr;
#define MARLIX_LIBRARY_RESOLVE(name) &&library.resolve(#name, name)
#define MARLIX_LIBRARY_TABLE(Table, FUNCTIONS)                    \
  struct Table {                                                  \
    FUNCTIONS(MARLIX_LIBRARY_MEMBER)                              \
    bool resolve_from(::marlix::core::OnDemandLibrary& library) { \
      return true FUNCTIONS(MARLIX_LIBRARY_RESOLVE);              \
    }                                                             \
  };

void report_unloadable_library(const char* what, const std::string& reason) noexcept;

// The functions of one library, loaded by the first get() that finds them all. A load that
// fails is not kept: the next get() tries again, since what failed (no file descriptor or
// memory left at that moment, a library installed since) may have passed. The module's own
// tables are made with new and never destroyed, and with them the libraries they hold:
// module state destroyed at exit (cached faces, an open spooler port) still calls into
// them. Safe to call from any thread.
template <class Table>
class OnDemand {
 public:
  // With `what`, each failure is reported on standard error ("marlix: WHAT cannot be
  // loaded: REASON") when it happens, and not again while later tries fail the same way.
  explicit OnDemand(const char* soname, const char* what = nullptr)
      : soname_(soname), what_(what) {}

  // Null when the library or one of its functions is missing; error() then says why.
  const Table* get() {
    if (const Table* table = complete_.load(std::memory_order_acquire)) return table;
    const std::lock_guard lock(mutex_);
    if (const Table* table = complete_.load(std::memory_order_relaxed)) return table;
    auto loaded = std::make_unique<Loaded>(soname_);
    if (loaded->complete) {
      error_.clear();
      reported_.clear();
      const Table* table = &loaded->table;
      loads_.push_back(std::move(loaded));
      complete_.store(table, std::memory_order_release);
      return table;
    }
    error_ = loaded->library.error();
    note_cause(soname_, "cannot be loaded: " + error_);
    if (what_ != nullptr && error_ != reported_) {
      reported_ = error_;
      report_unloadable_library(what_, error_);
    }
    return nullptr;
  }

  // Why the last get() found no table; empty once one did.
  std::string error() const {
    const std::lock_guard lock(mutex_);
    return error_;
  }

  // The next get() opens `soname` instead (null: the usual one), so that tests can stand
  // for a machine without the library. A table handed out before stays valid.
  void load_from(const char* soname, const char* usual) {
    const std::lock_guard lock(mutex_);
    soname_ = soname != nullptr ? soname : usual;
    complete_.store(nullptr, std::memory_order_release);
    error_.clear();
    reported_.clear();
  }

 private:
  struct Loaded {
    explicit Loaded(const char* soname) : library(soname), complete(table.resolve_from(library)) {}
    OnDemandLibrary library;
    Table table;
    bool complete;
  };

  mutable std::mutex mutex_;
  const char* soname_;
  const char* what_;
  // Every complete load, kept while this lives (a load_from does not end the last one).
  std::vector<std::unique_ptr<Loaded>> loads_;
  std::atomic<const Table*> complete_{nullptr};
  std::string error_;
  std::string reported_;
};

// The table of `Table`'s library, loaded from `soname` by the first call that can; null
// while the library or one of its functions is missing, each such failure said once on
// standard error ("marlix: WHAT cannot be loaded: REASON"): without it the calls that need
// the library fail, and the application's own results would not say why.
template <class Table>
const Table* on_demand(const char* what, const char* soname) {
  static auto& library = *new OnDemand<Table>(soname, what);
  return library.get();
}

}  // namespace marlix::core
