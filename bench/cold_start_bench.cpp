// Cold start of the built program on a well-used data folder (10,000
// reminders, 5,000 notes, 2,000 events, 30,000 history entries) on a private X
// screen: from starting the process to its window being visible (the first
// frame), and its resident memory 5 s later.
#include "support/load_folder.h"
#include "support/xvfb_session.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <benchmark/benchmark.h>

#include <csignal>
#include <cstdio>

using namespace mp;

namespace {

const QString program = QStringLiteral(MP_TEST_BINARY_DIR "/runner/MirelPindle");

double residentMb(qint64 pid) {
  QFile status(QStringLiteral("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
  return 0;
}

void BM_ColdStartToFirstFrame(benchmark::State& state) {
  if (!QFile::exists(program)) {
    state.SkipWithError("MirelPindle is not built");
    return;
  }
  test::XvfbSession x;
  const QString reason = x.start(1280, 800);
  if (!reason.isEmpty()) {
    state.SkipWithError(reason.toStdString().c_str());
    return;
  }
  QTemporaryDir home;
  const QString data = home.path() + QStringLiteral("/.local/share/MirelPindle/Mirel Pindle/data");
  QDir().mkpath(data);
  bench::makeLoadFolder(data);
  QDir(home.path()).mkpath(QStringLiteral("run"));
  QFile::setPermissions(home.path() + QStringLiteral("/run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  QProcessEnvironment env = x.environment();
  env.insert(QStringLiteral("HOME"), home.path());
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/.config"));
  env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/.local/share"));
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path() + QStringLiteral("/run"));
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
  // The program says when each start-up step ended; the last run's lines are
  // printed so a slow first frame shows which step it waited for.
  env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("mp.startup.debug=true"));

  double rss = 0;
  QByteArray steps;
  for (auto _ : state) {
    QProcess p;
    p.setProcessEnvironment(env);
    QElapsedTimer clock;
    clock.start();
    p.start(program, {});
    bool shown = false;
    while (!shown && clock.elapsed() < 30000) {
      shown = !x.run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                  QStringLiteral("--name"), QStringLiteral("^Mirel Pindle$")})
                   .trimmed()
                   .isEmpty();
      // A pause between looks, so that on few cores the looking does not take
      // the processor from the program it waits for.
      if (!shown) QThread::msleep(5);
    }
    state.SetIterationTime(static_cast<double>(clock.elapsed()) / 1000.0);
    if (!shown) state.SkipWithError("the window did not show");
    QTest::qWait(5000);
    rss = residentMb(p.processId());
    ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
    p.waitForFinished(10000);
    steps.clear();
    for (const QByteArray& line : p.readAllStandardError().split('\n'))
      if (line.contains("start-up:")) steps += line + '\n';
  }
  std::fputs(steps.constData(), stderr);
  state.counters["rss_after_5s_MB"] = rss;
}
BENCHMARK(BM_ColdStartToFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace
