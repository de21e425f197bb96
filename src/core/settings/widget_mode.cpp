/*
 * Turns a widget mode into its stored name and back through one shared table.
 */
#include "core/settings/widget_mode.h"

#include <array>

namespace mp::WidgetModeX {

namespace {
// Indexed by enum value, so the order must follow WidgetMode: sticky is 1 and gives "sticky".
constexpr std::array<const char*, 3> kNames{"off", "sticky", "overlay"};
}

QString name(WidgetMode mode) { return QString::fromLatin1(kNames[static_cast<std::size_t>(mode)]); }

std::optional<WidgetMode> fromName(const QString& name) {
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    if (name == QLatin1String(kNames[i])) return static_cast<WidgetMode>(i);
  }
  return std::nullopt;
}

}  // namespace mp::WidgetModeX
