/*
 * Reads the screens afresh from Qt on each call, which needs a running QGuiApplication. The screen
 * name serves as the identifier, so primaryId() can be matched with an entry of all().
 */
#include "platform/displays/linux_displays.h"

#include <QGuiApplication>
#include <QScreen>

namespace mp {

QList<DisplayReading> LinuxDisplays::all() {
  QList<DisplayReading> out;
  for (const QScreen* screen : QGuiApplication::screens()) {
    const QRect work = screen->availableGeometry();
    out.append({.id = screen->name(),
                .name = screen->name(),
                .fullSize = QSizeF(screen->geometry().size()),
                .workPosition = QPointF(work.topLeft()),
                .workSize = QSizeF(work.size())});
  }
  return out;
}

QString LinuxDisplays::primaryId() {
  const QScreen* primary = QGuiApplication::primaryScreen();
  // Empty when Qt has no primary screen.
  return primary ? primary->name() : QString();
}

}  // namespace mp
