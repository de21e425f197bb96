#include "core/email/imap/gmime_functions.h"

namespace mp {

const GMimeFunctions* gmime() {
  static const GMimeFunctions* const started = [] {
    static GMimeFunctions functions;
    if (!functions.library.complete()) return static_cast<const GMimeFunctions*>(nullptr);
    functions.g_mime_init();
    return static_cast<const GMimeFunctions*>(&functions);
  }();
  return started;
}

bool isGType(gconstpointer object, GType type) {
  return object && g_type_check_instance_is_a(static_cast<GTypeInstance*>(const_cast<gpointer>(object)), type);
}

}  // namespace mp
