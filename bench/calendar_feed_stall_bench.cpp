// A linked calendar of 200,000 events (about 36 MB) and one whose one line is
// 49 MB, fetched from loopback and stored as a refresh does: the longest time
// the UI thread went without turning its event loop, from the request until
// the save delay has run out and the events' document is handed to the disk.
// The counter "longest_ui_stall_ms" is the figure; the UI must never stall
// for more than 100 ms.
#include "core/state/app_state.h"

#include "support/app_state_internals.h"
#include "support/await.h"
#include "support/loopback_http_server.h"
#include "support/state_fixture.h"

#include <QElapsedTimer>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>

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
    QObject::connect(&_timer, &QTimer::timeout, [this] { tick(); });
    _since.start();
    _timer.start();
  }
  void tick() {
    _longestNs = std::max(_longestNs, _since.nsecsElapsed());
    _since.restart();
  }
  double longestMs() const { return static_cast<double>(_longestNs) / 1e6; }

 private:
  QTimer _timer;
  QElapsedTimer _since;
  qint64 _longestNs = 0;
};

void runFeed(benchmark::State& bench, const QByteArray& body) {
  double longest = 0;
  qsizetype stored = 0;
  for (auto _ : bench) {
    test::StateFixture f;
    f.putDocument("alertstate", Json{{"fired", Json::object()}});
    AppState& state = f.load();
    test::LoopbackHttpServer server;
    server.route("/feed.ics", {.body = body});
    auto source = std::make_shared<CalendarSource>(
        CalendarSource{.name = "Feed", .kind = CalendarKind::ics, .url = server.url("/feed.ics").toString()});
    test::seed(state, Collection::sources, [&](StateData& data) { data.sources.append(source); }, test::quietly);

    StallMeter meter;
    const std::optional<QString> failure = test::await(state.syncSource(source));
    if (failure) bench.SkipWithError(failure->toStdString().c_str());
    // The save delays run out: the documents are handed to the file worker.
    meter.tick();
    f.time.advance(minutes(1));
    meter.tick();
    longest = std::max(longest, meter.longestMs());
    stored = state.events().size();
    f.finishWrites();
  }
  bench.counters["longest_ui_stall_ms"] = longest;
  bench.counters["events"] = static_cast<double>(stored);
}

void BM_LargeFeedLongestUiStall(benchmark::State& bench) { runFeed(bench, eventsFeed(static_cast<int>(bench.range(0)))); }
BENCHMARK(BM_LargeFeedLongestUiStall)->Arg(200'000)->Iterations(2)->Unit(benchmark::kMillisecond);

void BM_LongLineFeedLongestUiStall(benchmark::State& bench) { runFeed(bench, longLineFeed(49LL * 1024 * 1024)); }
BENCHMARK(BM_LongLineFeedLongestUiStall)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace
