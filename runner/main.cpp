// The executable MirelPindle: one instance per desktop session, a hidden host
// window, the desktop channels, and the application library data/app.so.
#include "app_entry.h"
#include "runner/app_library.h"
#include "core/channels/channel_names.h"
#include "platform/heap/heap_growth.h"
#include "runner/channel_host.h"
#include "runner/channels/relaunch_channel.h"
#include "runner/command_line.h"
#include "runner/desktop_color_scheme.h"
#include "runner/host_window.h"
#include "runner/relaunch.h"
#include "runner/single_instance.h"
#include "runner/title_bar_theme.h"

#include <QApplication>
#include <QPointer>

#include <cstdio>
#include <future>
#include <memory>
#include <utility>

namespace {

// The program runs on X11 (window hints, key grabs): under Wayland it asks for
// XWayland when that is there, unless the user chose a platform.
void preferXcb() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
      !qEnvironmentVariableIsEmpty("DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "xcb");
}

}  // namespace

int main(int argc, char** argv) {
  using namespace mp::runner;
  mp::growHeapInLargeSteps();

  // Every argument belongs to the application: Qt sees only the program's name,
  // so an argument such as "-platform" can't change how the runner starts.
  const QStringList arguments = commandLineArguments(argc, argv);
  int qtArgc = 1;

  SingleInstance instance;
  if (instance.acquire() == SingleInstance::Start::Another) {
    instance.wakeRunningInstance();
    return 0;
  }

  // The application library loads while the toolkit connects to the display.
  std::future<std::pair<mp::AppEntry, QString>> library = std::async(std::launch::async, [] {
    QString error;
    const mp::AppEntry entry = loadAppEntry(programFolder() + QStringLiteral("/data/app.so"), &error);
    return std::make_pair(entry, error);
  });

  preferXcb();
  QApplication app(qtArgc, argv);
  QApplication::setOrganizationName(QStringLiteral("MirelPindle"));
  QApplication::setApplicationName(QStringLiteral("Mirel Pindle"));
  QApplication::setApplicationVersion(QStringLiteral(MP_VERSION));
  // The application hides its window to the tray; only destroying it ends the loop.
  QApplication::setQuitOnLastWindowClosed(false);

  QPointer<HostWindow> window = new HostWindow;
  if (!window->createHidden(QPoint(10, 10), QSize(320, 460))) {
    std::fputs("Failed to create the window.\n", stderr);
    delete window;
    return 1;
  }
  QObject::connect(window, &QObject::destroyed, &app, [] { QCoreApplication::exit(0); });

  DesktopColorScheme colorScheme;
  QObject::connect(&colorScheme, &DesktopColorScheme::darkChanged, window,
                   [&window](bool dark) { applyTitleBarTheme(*window, dark); });
  colorScheme.start();

  QObject::connect(&instance, &SingleInstance::wakeRequested, window, [&window] { window->bringForward(); });
  instance.listen();

  ChannelHost channels;
  registerDesktopChannels(channels);
  bool relaunchRequested = false;
  channels.add(QString::fromLatin1(mp::channels::kRelaunch), std::make_unique<RelaunchChannel>(relaunchRequested));

  const auto [entry, error] = library.get();
  if (!entry) {
    std::fprintf(stderr, "Failed to create view controller. %s\n", qPrintable(error));
    delete window;
    return 1;
  }
  const mp::AppLaunch launch{arguments, &channels, window};
  entry(&launch);

  const int code = QApplication::exec();
  delete window;
  if (relaunchRequested) {
    // The new start must find the lock free, or it would only wake this one.
    instance.release();
    if (!relaunch(QCoreApplication::applicationDirPath()))
      std::fputs("relaunch failed: no installed current version to start\n", stderr);
  }
  return code;
}
