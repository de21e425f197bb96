/*
 * Hands out one shared function table, or null when its library is incomplete.
 */
#include "core/archive/libarchive_functions.h"

namespace mp {

const LibArchiveFunctions* libArchive() {
  static LibArchiveFunctions functions;
  return functions.library.complete() ? &functions : nullptr;
}

}  // namespace mp
