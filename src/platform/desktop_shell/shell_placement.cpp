/*
 * Works out display choice, window position and size, the effect of a close request and the widget
 * geometry to store. The functions keep no state and touch no window, so their results depend on
 * the arguments alone. `placeWindow` turns a position within a display into desktop coordinates
 * and `rememberedGeometry` does the reverse, so a stored spot can come back as the `custom`
 * anchor.
 */
#include "platform/desktop_shell/shell_placement.h"

#include <algorithm>
#include <cmath>

namespace mp {

QString shellModeText(ShellMode mode) {
  switch (mode) {
    case ShellMode::widget: return QStringLiteral("ShellMode.widget");
    case ShellMode::app: return QStringLiteral("ShellMode.app");
    case ShellMode::alert: return QStringLiteral("ShellMode.alert");
  }
  return {};
}

QString displayLabel(const QString& name, int number, QSizeF fullSize) {
  const QString shown = name.isEmpty() ? QStringLiteral("Display %1").arg(number) : name;
  return QStringLiteral("%1  (%2×%3)")
      .arg(shown)
      .arg(std::llround(fullSize.width()))
      .arg(std::llround(fullSize.height()));
}

// The result points into `displays`, so it is valid only while that list lives unchanged. An id
// that matches no display, such as one since unplugged, falls through to the primary.
const DisplayInfo* displayFor(const QList<DisplayInfo>& displays, const std::optional<QString>& id) {
  if (displays.isEmpty()) return nullptr;
  if (id) {
    for (const DisplayInfo& d : displays)
      if (d.id == *id) return &d;
  }
  for (const DisplayInfo& d : displays)
    if (d.primary) return &d;
  return &displays.front();
}

QPointF placeWindow(const DisplayInfo* display, QSizeF window, WidgetAnchor anchor, QPointF custom, double margin) {
  const QPointF origin = display ? display->position : QPointF(0, 0);
  const double W = display ? display->size.width() : 1920;
  const double H = display ? display->size.height() : 1040;
  const double w = window.width();
  const double h = window.height();
  const double m = margin;
  // Starts at the top right, so that anchor changes nothing below. For a 360 × 200 window, margin
  // 16 and a 1920 × 1040 area, x is 1920 - 360 - 16 = 1544 and y is 16; `bottomRight` moves y to
  // 824.
  double x = W - w - m;
  double y = m;
  switch (anchor) {
    case WidgetAnchor::topLeft:
      x = m;
      break;
    case WidgetAnchor::topCenter:
      x = (W - w) / 2;
      break;
    case WidgetAnchor::topRight:
      break;
    case WidgetAnchor::bottomLeft:
      x = m;
      y = H - h - m;
      break;
    case WidgetAnchor::bottomRight:
      y = H - h - m;
      break;
    case WidgetAnchor::center:
      x = (W - w) / 2;
      y = (H - h) / 2;
      break;
    case WidgetAnchor::custom:
      // Keeps at least a 60-pixel corner of the widget on its display.
      x = std::clamp(custom.x(), 0.0, std::max(W - 60, 0.0));
      // The inner max keeps the upper bound from dropping below 0, which std::clamp does not
      // allow, on an area under 60 pixels high.
      y = std::clamp(custom.y(), 0.0, std::max(H - 60, 0.0));
      break;
  }
  return origin + QPointF(x, y);
}

QSizeF mainWindowSize(const DisplayInfo* display) {
  const QSizeF area = display ? display->size : QSizeF(1400, 900);
  // A 1920 × 1040 area gives 1382.4 × 852.8, and the width is then capped at 1360. Small areas get
  // the 900 × 620 minimum even if it is larger than they are.
  return {std::clamp(area.width() * 0.72, 900.0, 1360.0), std::clamp(area.height() * 0.82, 620.0, 900.0)};
}

// The alert mode is decided first, so `closeToWidget` matters only for the main window.
CloseAction closeAction(ShellMode mode, bool closeToWidget) {
  if (mode == ShellMode::alert) return CloseAction::dismissAlerts;
  if (mode == ShellMode::app && closeToWidget) return CloseAction::enterWidget;
  return CloseAction::hide;
}

WidgetGeometry rememberedGeometry(const QList<DisplayInfo>& displays, const std::optional<QString>& widgetDisplayId,
                                  const QRectF& bounds) {
  const DisplayInfo* d = displayFor(displays, widgetDisplayId);
  const QPointF centre = bounds.center();
  // Right and bottom edges are exclusive, so a centre on the border between two side-by-side
  // displays belongs to the right one.
  for (const DisplayInfo& candidate : displays) {
    const QRectF area(candidate.position, candidate.size);
    if (area.left() <= centre.x() && centre.x() < area.right() && area.top() <= centre.y() &&
        centre.y() < area.bottom())
      d = &candidate;
  }
  WidgetGeometry g;
  g.displayId = d ? std::optional<QString>(d->id) : widgetDisplayId;
  const QPointF origin = d ? d->position : QPointF(0, 0);
  // With a display at (1920, 0), bounds starting at (2000, 100) are stored as x 80, y 100. Without
  // displays the old id and the absolute position are kept.
  g.x = bounds.left() - origin.x();
  g.y = bounds.top() - origin.y();
  g.width = bounds.width();
  g.height = bounds.height();
  return g;
}

}  // namespace mp
