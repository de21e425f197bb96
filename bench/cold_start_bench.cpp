// Cold start of the built program on a well-used data folder (10,000
// reminders, 5,000 notes, 2,000 events, 30,000 history entries) on a private X
// screen, against its floor: a bare Qt Widgets window (bare_window) started on
// the same screen and window manager, and the program's own floor: the program
// on an empty data folder. The three run in turn, each in a fresh home, so a
// busy machine slows them alike; each is timed from starting the process to its
// window being mapped and to its first frame being drawn, and its resident
// memory is read 5 s later.
#include "support/load_folder.h"
#include "support/viewable_window.h"
#include "support/xvfb_session.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <vector>

using namespace mp;

namespace {

const QString program = QStringLiteral(MP_TEST_BINARY_DIR "/runner/MirelPindle");
const QString bareWindow = QStringLiteral(MP_BARE_WINDOW);
constexpr int kRounds = 7;

QList<QByteArray> procFields(qint64 pid, const char* file) {
  QFile f(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(file)));
  return f.open(QIODevice::ReadOnly) ? f.readAll().split('\n') : QList<QByteArray>();
}

double residentMb(qint64 pid) {
  for (const QByteArray& line : procFields(pid, "status"))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
  return 0;
}

// Processor time the process has used so far, all its threads, user and system.
double cpuMs(qint64 pid) {
  const QByteArray stat = procFields(pid, "stat").value(0);
  // The fields after the command's closing parenthesis; utime and stime are the 12th and 13th.
  const QList<QByteArray> rest = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
  if (rest.size() < 13) return 0;
  return (rest[11].toDouble() + rest[12].toDouble()) * 1000.0 / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

double medianOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Start {
  // Until the window was viewable, and until it showed a drawn frame.
  double mappedMs = 0;
  double ms = 0;
  double cpuMs = 0;
  double rssMb = 0;
  bool shown = false;
  QByteArray stderrText;
};

// A home as a fresh account has it, holding a copy of `dataTemplate` (none when empty).
QProcessEnvironment freshHome(const test::XvfbSession& x, const QTemporaryDir& home, const QString& dataTemplate) {
  const QString data = home.path() + QStringLiteral("/.local/share/MirelPindle/Mirel Pindle/data");
  QDir().mkpath(data);
  const QStringList names = dataTemplate.isEmpty() ? QStringList() : QDir(dataTemplate).entryList(QDir::Files);
  for (const QString& name : names)
    QFile::copy(dataTemplate + QLatin1Char('/') + name, data + QLatin1Char('/') + name);
  QDir(home.path()).mkpath(QStringLiteral("run"));
  QFile::setPermissions(home.path() + QStringLiteral("/run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  QProcessEnvironment env = x.environment();
  env.insert(QStringLiteral("HOME"), home.path());
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/.config"));
  env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/.local/share"));
  env.insert(QStringLiteral("XDG_CACHE_HOME"), home.path() + QStringLiteral("/.cache"));
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path() + QStringLiteral("/run"));
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
  // The program says when each start-up step ended; the last run's lines are
  // printed so a slow first frame shows which step it waited for.
  env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("mp.startup.debug=true"));
  return env;
}

// Starts `path` in a fresh home, waits for a visible window titled `title` and
// for its first frame, reads its memory 5 s later and ends it.
Start startUntilShown(const test::XvfbSession& x, bench::ViewableWindowFinder& windows, const QString& dataTemplate,
                      const QString& path, const QString& title) {
  QTemporaryDir home;
  QProcess p;
  p.setProcessEnvironment(freshHome(x, home, dataTemplate));
  Start run;
  QElapsedTimer clock;
  clock.start();
  p.start(path, {});
  const QByteArray name = title.toUtf8();
  xcb_window_t window = 0;
  while (!run.shown && clock.elapsed() < 30000) {
    if (!window) {
      window = windows.find(name);
      if (window) run.mappedMs = static_cast<double>(clock.elapsed());
    }
    run.shown = window && windows.drawn(window);
    // A pause between looks, so that on few cores the looking does not take
    // the processor from the program it waits for.
    if (!run.shown) QThread::msleep(5);
  }
  run.ms = static_cast<double>(clock.elapsed());
  run.cpuMs = cpuMs(p.processId());
  QTest::qWait(5000);
  run.rssMb = residentMb(p.processId());
  ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
  if (!p.waitForFinished(10000)) p.kill();
  p.waitForFinished(1000);
  run.stderrText = p.readAllStandardError();
  return run;
}

void BM_ColdStartAgainstBareWindow(benchmark::State& state) {
  for (const QString& needed : {program, bareWindow})
    if (!QFile::exists(needed)) {
      state.SkipWithError(qPrintable(needed + QStringLiteral(" is not built")));
      return;
    }
  test::XvfbSession x;
  const QString reason = x.start(1280, 800);
  if (!reason.isEmpty()) {
    state.SkipWithError(reason.toStdString().c_str());
    return;
  }
  bench::ViewableWindowFinder windows(x.display());
  if (!windows.connected()) {
    state.SkipWithError("no connection to the X screen");
    return;
  }
  // Made once and copied into each run's home: making it takes longer than a start.
  QTemporaryDir dataTemplate;
  bench::makeLoadFolder(dataTemplate.path());

  std::vector<double> bare, full, fullMapped, bareCpu, fullCpu, empty;
  double bareRss = 0, fullRss = 0, emptyRss = 0;
  QByteArray steps;
  for (auto _ : state) {
    for (int round = 0; round < kRounds; ++round) {
      const Start floor = startUntilShown(x, windows, dataTemplate.path(), bareWindow, QStringLiteral("Bare Window"));
      const Start start = startUntilShown(x, windows, dataTemplate.path(), program, QStringLiteral("Mirel Pindle"));
      const Start first = startUntilShown(x, windows, QString(), program, QStringLiteral("Mirel Pindle"));
      if (!floor.shown || !start.shown || !first.shown) {
        state.SkipWithError("a window did not show");
        return;
      }
      std::fprintf(stderr,
                   "round %d: bare window mapped %.0f ms, drawn %.0f ms (cpu %.0f ms); program mapped %.0f ms, drawn "
                   "%.0f ms (cpu %.0f ms); program on an empty folder drawn %.0f ms\n",
                   round + 1, floor.mappedMs, floor.ms, floor.cpuMs, start.mappedMs, start.ms, start.cpuMs, first.ms);
      bare.push_back(floor.ms);
      full.push_back(start.ms);
      fullMapped.push_back(start.mappedMs);
      bareCpu.push_back(floor.cpuMs);
      fullCpu.push_back(start.cpuMs);
      empty.push_back(first.ms);
      bareRss = floor.rssMb;
      fullRss = start.rssMb;
      emptyRss = first.rssMb;
      steps.clear();
      for (const QByteArray& line : start.stderrText.split('\n'))
        if (line.contains("start-up:")) steps += line + '\n';
    }
    state.SetIterationTime(medianOf(full) / 1000.0);
  }
  std::fputs(steps.constData(), stderr);
  const double bareBest = *std::min_element(bare.begin(), bare.end());
  const double fullBest = *std::min_element(full.begin(), full.end());
  state.counters["bare_median_ms"] = medianOf(bare);
  state.counters["bare_best_ms"] = bareBest;
  state.counters["program_median_ms"] = medianOf(full);
  state.counters["program_best_ms"] = fullBest;
  state.counters["program_mapped_median_ms"] = medianOf(fullMapped);
  state.counters["ratio_median"] = medianOf(full) / medianOf(bare);
  state.counters["ratio_best"] = fullBest / bareBest;
  state.counters["bare_cpu_median_ms"] = medianOf(bareCpu);
  state.counters["program_cpu_median_ms"] = medianOf(fullCpu);
  state.counters["bare_rss_after_5s_MB"] = bareRss;
  state.counters["rss_after_5s_MB"] = fullRss;
  // What the program costs before any data: its start on an empty folder.
  state.counters["empty_median_ms"] = medianOf(empty);
  state.counters["empty_ratio_median"] = medianOf(empty) / medianOf(bare);
  state.counters["empty_rss_after_5s_MB"] = emptyRss;
}
// One iteration of several alternating rounds: the figures are the rounds' medians and bests.
BENCHMARK(BM_ColdStartAgainstBareWindow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace
