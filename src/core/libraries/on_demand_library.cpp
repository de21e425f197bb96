#include "core/libraries/on_demand_library.h"

namespace mp {

OnDemandLibrary::OnDemandLibrary(const QString& fileName) : _library(fileName) {
  _loaded = _library.load();
}

QFunctionPointer OnDemandLibrary::resolve(const char* function) {
  const QFunctionPointer address = _loaded ? _library.resolve(function) : nullptr;
  if (!address) _missing = true;
  return address;
}

}  // namespace mp
