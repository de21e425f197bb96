/*
 * Opens and starts GMime on the first call and keeps the outcome, even a null one, so a failed
 * opening is not tried again.
 */
#include "core/email/imap/gmime_functions.h"

namespace mp {

const GMimeFunctions* gmime() {
  static const GMimeFunctions* const started = [] {
    const GMimeFunctions* functions = onDemandFunctions<GMimeFunctions>();
    if (functions) functions->g_mime_init();
    return functions;
  }();
  return started;
}

bool isGType(gconstpointer object, GType type) {
  return object && g_type_check_instance_is_a(static_cast<GTypeInstance*>(const_cast<gpointer>(object)), type);
}

}  // namespace mp
