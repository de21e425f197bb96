#pragma once

#include <QString>

#include <optional>

namespace mp {

// How the desktop widget shows: hidden, on the desktop, or above all windows. Stored by name.
enum class WidgetMode { off, sticky, overlay };

namespace WidgetModeX {
// "off", "sticky", "overlay".
QString name(WidgetMode mode);
// The mode of a stored name (exact case), none for any other text.
std::optional<WidgetMode> fromName(const QString& name);
}  // namespace WidgetModeX

}  // namespace mp
