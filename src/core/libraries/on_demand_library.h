#pragma once

#include <QLibrary>

#include <utility>

namespace mp {

// A C library opened at its first use rather than when the program loads. The
// loader holds one lock while it maps and binds a library, and the toolkit's
// own start waits on it: a library only some features need (the speech
// decoder, the fast SHA-1) is not linked but opened here, the first time one
// of those features runs. Never unloaded.
class OnDemandLibrary {
 public:
  // `fileName` with its version, as the loader finds it ("libcrypto.so.3"), so
  // that no other version of the library is taken in its place.
  explicit OnDemandLibrary(const QString& fileName);

  // The named function's address: null when the library or the function is missing.
  QFunctionPointer resolve(const char* function);

  // Whether the library opened and had every function asked of it.
  bool complete() const { return _loaded && !_missing; }

 private:
  QLibrary _library;
  bool _loaded;
  bool _missing = false;
};

// One function of an on-demand library, typed as the library's header declares it.
template <typename Function>
class LibraryFunction {
 public:
  LibraryFunction(OnDemandLibrary& library, const char* name)
      : _function(reinterpret_cast<Function>(library.resolve(name))) {}

  template <typename... Args>
  decltype(auto) operator()(Args&&... args) const {
    return _function(std::forward<Args>(args)...);
  }

 private:
  Function _function;
};

// The table of functions `Functions` (a struct whose functions are resolved
// from its member `library`), built once, whichever thread asks first; null
// when the library or one of the functions is missing.
template <typename Functions>
const Functions* onDemandFunctions() {
  static Functions functions;
  return functions.library.complete() ? &functions : nullptr;
}

}  // namespace mp

// A member `name` of a table of functions, resolved from `library` (a member
// declared before it) as the table is built.
#define MP_LIBRARY_FUNCTION(library, name) ::mp::LibraryFunction<decltype(&::name)> name{library, #name}
