// A linked calendar of 200,000 events (about 36 MB) and one whose one line is
// 49 MB, fetched from loopback and stored as a refresh does: the longest time
// the UI thread went without turning its event loop, from the request until
// the save delay has run out and the events' document is handed to the disk.
// The counter "longest_ui_stall_ms" is the figure; the UI must never stall
// for more than 100 ms. The feed comes from a server in a process of its own
// (Python's), so that sending it takes nothing from the UI thread measured.
// On a shared machine a gap also holds the time the UI thread waited for a
// core: "longest_ui_work_ms" is the most processor time it spent between two
// turns of its loop, near what the stall would be on a quiet machine.
#include "core/state/app_state.h"

#include "support/app_state_internals.h"
#include "support/await.h"
#include "support/state_fixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>

#include <time.h>

using namespace mp;

namespace {

QByteArray eventsFeed(int events) {
  QByteArray feed = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Bench//EN\r\nX-WR-CALNAME:Everything\r\n";
  feed.reserve(events * 190);
  const QDateTime first(QDate(2020, 1, 1), QTime(8, 0), Qt::UTC);
  for (int i = 0; i < events; ++i) {
    const QDateTime start = first.addSecs(i * 3600LL);
    feed += "BEGIN:VEVENT\r\nUID:event-" + QByteArray::number(i) + "@bench\r\nDTSTART:" +
            start.toString(u"yyyyMMdd'T'HHmmss'Z'").toLatin1() + "\r\nDTEND:" +
            start.addSecs(1800).toString(u"yyyyMMdd'T'HHmmss'Z'").toLatin1() + "\r\nSUMMARY:Meeting " +
            QByteArray::number(i) + "\r\nLOCATION:Room " + QByteArray::number(i % 40) + "\r\nEND:VEVENT\r\n";
  }
  return feed + "END:VCALENDAR\r\n";
}

QByteArray longLineFeed(qsizetype bytes) {
  return "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:long\r\nDTSTART:20261217T100000Z\r\nSUMMARY:Long\r\nDESCRIPTION:" +
         QByteArray(bytes, 'x') + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

// The longest gap between two turns of the event loop while it lives.
class StallMeter {
 public:
  StallMeter() {
    _timer.setInterval(0);
    QObject::connect(&_timer, &QTimer::timeout, &_timer, [this] { tick(); });
    _since.start();
    _timer.start();
  }
  void tick() {
    const qint64 cpu = threadCpuNs();
    const qint64 gap = _since.nsecsElapsed();
    _since.restart();
    _longestNs = std::max(_longestNs, gap);
    // A virtual machine may charge a thread for time it was not running.
    _longestWorkNs = std::max(_longestWorkNs, std::min(cpu - _cpuSince, gap));
    _cpuSince = cpu;
  }
  double longestMs() const { return static_cast<double>(_longestNs) / 1e6; }
  double longestWorkMs() const { return static_cast<double>(_longestWorkNs) / 1e6; }

 private:
  static qint64 threadCpuNs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
  }

  QTimer _timer;
  QElapsedTimer _since;
  qint64 _cpuSince = threadCpuNs();
  qint64 _longestNs = 0;
  qint64 _longestWorkNs = 0;
};

// Serves the files of a folder on loopback from another process.
class FolderServer {
 public:
  explicit FolderServer(const QString& folder) {
    _process.start(QStringLiteral("python3"),
                   {QStringLiteral("-c"),
                    QStringLiteral("import http.server, os, sys\n"
                                   "os.chdir(sys.argv[1])\n"
                                   "s = http.server.ThreadingHTTPServer(('127.0.0.1', 0), http.server.SimpleHTTPRequestHandler)\n"
                                   "print(s.server_address[1], flush=True)\n"
                                   "s.serve_forever()\n"),
                    folder});
    _process.waitForReadyRead(30'000);
    _port = _process.readLine().trimmed().toInt();
  }
  ~FolderServer() {
    _process.kill();
    _process.waitForFinished();
  }
  QString url(const QString& file) const { return QStringLiteral("http://127.0.0.1:%1/%2").arg(_port).arg(file); }

 private:
  QProcess _process;
  int _port = 0;
};

void runFeed(benchmark::State& bench, const QByteArray& body) {
  QTemporaryDir folder;
  QFile file(folder.filePath(QStringLiteral("feed.ics")));
  if (!file.open(QIODevice::WriteOnly) || file.write(body) != body.size()) bench.SkipWithError("cannot write the feed");
  file.close();
  FolderServer server(folder.path());
  double longest = 0;
  double work = 0;
  double fetching = 0;  // the longest stall until the fetch has stored its events
  double saved = 0;     // the time the save delays' running out took
  qsizetype stored = 0;
  for (auto _ : bench) {
    test::StateFixture f;
    f.putDocument("alertstate", Json{{"fired", Json::object()}});
    AppState& state = f.load();
    auto source = std::make_shared<CalendarSource>(
        CalendarSource{.name = "Feed", .kind = CalendarKind::ics, .url = server.url(QStringLiteral("feed.ics"))});
    test::seed(state, Collection::sources, [&](StateData& data) { data.sources.append(source); }, test::quietly);

    StallMeter meter;
    const std::optional<QString> failure = test::await(state.syncSource(source));
    if (failure) bench.SkipWithError(failure->toStdString().c_str());
    meter.tick();
    fetching = std::max(fetching, meter.longestMs());
    // The save delays run out: the documents are handed to the file worker.
    QElapsedTimer saving;
    saving.start();
    f.time.advance(minutes(1));
    meter.tick();
    saved = std::max(saved, static_cast<double>(saving.nsecsElapsed()) / 1e6);
    longest = std::max(longest, meter.longestMs());
    work = std::max(work, meter.longestWorkMs());
    stored = state.events().size();
    f.finishWrites();
  }
  bench.counters["longest_ui_stall_ms"] = longest;
  bench.counters["longest_ui_work_ms"] = work;
  bench.counters["fetch_stall_ms"] = fetching;
  bench.counters["save_ms"] = saved;
  bench.counters["events"] = static_cast<double>(stored);
}

void BM_LargeFeedLongestUiStall(benchmark::State& bench) { runFeed(bench, eventsFeed(static_cast<int>(bench.range(0)))); }
BENCHMARK(BM_LargeFeedLongestUiStall)->Arg(200'000)->Iterations(2)->Unit(benchmark::kMillisecond);

void BM_LongLineFeedLongestUiStall(benchmark::State& bench) { runFeed(bench, longLineFeed(49LL * 1024 * 1024)); }
BENCHMARK(BM_LongLineFeedLongestUiStall)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace
