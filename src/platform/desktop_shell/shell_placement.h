#pragma once

#include "core/settings/settings_enums.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

namespace mp {

// What the one top-level window is at a moment.
enum class ShellMode { widget, app, alert };

// "ShellMode." followed by the value's name.
QString shellModeText(ShellMode mode);

// One display as read at the last refresh of the display list.
struct DisplayInfo {
  QString id;
  QString label;
  // The work area: the display without the taskbar.
  QPointF position;
  QSizeF size;
  bool primary = false;
};

// The display's name, or "Display N" (N counted from 1) without one, then
// "  (W×H)" with the full size rounded.
QString displayLabel(const QString& name, int number, QSizeF fullSize);

// The display with `id`, else the primary one, else the first; null when there are none.
const DisplayInfo* displayFor(const QList<DisplayInfo>& displays, const std::optional<QString>& id);

// The window's top-left corner for `anchor` in the display's work area (a
// 1920 × 1040 area at the origin without a display).
QPointF placeWindow(const DisplayInfo* display, QSizeF window, WidgetAnchor anchor, QPointF custom = {},
                    double margin = 16);

// The main window's size for the work area of `display` (1400 × 900 without one).
QSizeF mainWindowSize(const DisplayInfo* display);

// What a close request does.
enum class CloseAction { enterWidget, dismissAlerts, hide };
CloseAction closeAction(ShellMode mode, bool closeToWidget);

// The widget's geometry to store after the user moved or resized it.
struct WidgetGeometry {
  std::optional<QString> displayId;
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
};

// `bounds` relative to the last display whose work area holds its centre,
// else to the display of `widgetDisplayId`.
WidgetGeometry rememberedGeometry(const QList<DisplayInfo>& displays, const std::optional<QString>& widgetDisplayId,
                                  const QRectF& bounds);

}  // namespace mp
