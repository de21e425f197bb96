#include "platform/fullscreen/linux_fullscreen.h"

#include "platform/fullscreen/foreground_info.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <unistd.h>

namespace mp {

QCoro::Task<bool> LinuxFullScreenTest::fullScreenInFront() {
  static const pid_t ownPid = ::getpid();
  const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (!x11) co_return false;
  // One X screen holds every monitor (RandR) on today's desktops.
  co_return foregroundInfo(x11->connection(), 0, ownPid).fullscreen;
}

}  // namespace mp
