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

#include <memory>
#include <string>

namespace marlix::core {

// One library opened by its SONAME. It stays loaded for the life of the process: the
// functions taken from it are kept in module-wide tables.
class OnDemandLibrary {
 public:
  // On failure error() says why.
  explicit OnDemandLibrary(const char* soname);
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

// The functions of one library, loaded on the first get(). Each is made with new and never
// destroyed, like the library it holds: module state destroyed at exit (cached faces, an open
// spooler port) still calls into it.
template <class Table>
class OnDemand {
 public:
  explicit OnDemand(const char* soname) : soname_(soname) {}

  // Null when the library or one of its functions is missing; error() then says why.
  const Table* get() {
    if (!loaded_) loaded_ = std::make_unique<Loaded>(soname_);
    return loaded_->complete ? &loaded_->table : nullptr;
  }
  const std::string& error() const { return loaded_->library.error(); }

  // The next get() opens `soname` instead (null: the usual one), so that tests can stand
  // for a machine without the library.
  void load_from(const char* soname, const char* usual) {
    soname_ = soname != nullptr ? soname : usual;
    loaded_.reset();
  }

 private:
  struct Loaded {
    explicit Loaded(const char* soname) : library(soname), complete(table.resolve_from(library)) {}
    OnDemandLibrary library;
    Table table;
    bool complete;
  };

  const char* soname_;
  std::unique_ptr<Loaded> loaded_;
};

void report_unloadable_library(const char* what, const std::string& reason) noexcept;

// The table of `Table`'s library, loaded from `soname` on the first call; null when the
// library or one of its functions is missing, and then "marlix: WHAT cannot be loaded:
// REASON" on standard error, once per process and library: without it the calls that need
// the library fail, and the application's own results would not say why.
template <class Table>
const Table* on_demand(const char* what, const char* soname) {
  static auto& library = *new OnDemand<Table>(soname);
  static bool reported = false;
  const Table* table = library.get();
  if (table == nullptr && !reported) {
    reported = true;
    report_unloadable_library(what, library.error());
  }
  return table;
}

}  // namespace marlix::core
