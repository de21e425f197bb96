/*
 * Looks a settings key up in kUserOnlySettings by exact, case-sensitive comparison with each
 * entry.
 */
#include "core/settings/user_only_settings.h"

#include <QString>

namespace mp {

bool onlyTheUserChanges(QStringView key) {
  for (const auto name : kUserOnlySettings) {
    if (key == QLatin1String(name.data(), qsizetype(name.size()))) return true;
  }
  return false;
}

}  // namespace mp
