// The full-screen test against a real X server with a window manager and
// another program's window in front.
#include "platform/fullscreen/foreground_info.h"

#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <benchmark/benchmark.h>

#include <xcb/xcb.h>

#include <unistd.h>

namespace {

// Starts a virtual X server, a window manager and a small message window, then times
// foregroundInfo over one connection that is opened before the loop. Each step needs the one
// before it: the display number comes from the server, and the manager should be running when the
// window appears. The processes are stopped at the end, the server last.
void BM_ForegroundInfo(benchmark::State& state) {
  const QString xvfb = QStandardPaths::findExecutable("Xvfb"), openbox = QStandardPaths::findExecutable("openbox"),
                xmessage = QStandardPaths::findExecutable("xmessage");
  if (xvfb.isEmpty() || openbox.isEmpty() || xmessage.isEmpty()) {
    state.SkipWithError("Xvfb, openbox or xmessage is not installed");
    return;
  }
  QProcess server, wm, helper;
  // With -displayfd 1 the server picks a free display and writes its number to standard output,
  // which is why the next step waits for output; "99" and a newline become ":99".
  server.start(xvfb, {"-displayfd", "1", "-screen", "0", "1920x1080x24", "-nolisten", "tcp"});
  server.waitForReadyRead(10000);
  const QString display = ":" + QString::fromLatin1(server.readAllStandardOutput()).trimmed();
  auto env = QProcessEnvironment::systemEnvironment();
  env.insert("DISPLAY", display);
  wm.setProcessEnvironment(env);
  wm.start(openbox, {});
  // The manager gives no sign here that it is ready, so a fixed pause stands in for one.
  QThread::msleep(1000);
  helper.setProcessEnvironment(env);
  helper.start(xmessage, {"-geometry", "300x120+40+40", "in front"});
  QThread::msleep(1000);
  xcb_connection_t* c = xcb_connect(display.toLatin1().constData(), nullptr);
  const pid_t own = ::getpid();
  for (auto _ : state) benchmark::DoNotOptimize(mp::foregroundInfo(c, 0, own));
  xcb_disconnect(c);
  for (QProcess* p : {&helper, &wm, &server}) {
    p->terminate();
    p->waitForFinished(3000);
  }
}
BENCHMARK(BM_ForegroundInfo)->Unit(benchmark::kMicrosecond);

}  // namespace
