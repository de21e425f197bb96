// The Calendar page over the well-used data folder of the load benchmark
// (2,000 hourly events, 10,000 reminders one a minute, 5,000 notes), the clock
// a week into its events, with the events' second calendar present: the grid
// and agenda snapshot, and the page's refresh after one new event on the
// selected date (laid out and drawn). Pictures of the page go to the gallery.
#include "core/state/app_state.h"
#include "support/fake_time.h"
#include "support/fakes/fake_openers.h"
#include "support/gallery.h"
#include "support/loaded_page.h"
#include "support/shown.h"
#include "ui/pages/calendar/calendar_page_snapshot.h"
#include "ui/pages/calendar/calendar_page_view.h"
#include "ui/theme/theme_style.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <memory>

using namespace mp;

namespace {

struct Setup {
  test::FakeTime time{bench::loadFolderStart() + days(7)};
  bench::LoadedPage loaded;
  test::FakeOpeners openers;

  Setup() {
    loaded.context.openers = &openers;
    loaded.state->upsertSource(std::make_shared<CalendarSource>(CalendarSource{
        .id = QStringLiteral("work-cal"), .name = QStringLiteral("Work"), .url = QStringLiteral("https://example.org/w.ics"),
        .color = 0xFFFFB547, .lastSync = time.now()}));
    pictures();
  }
  std::unique_ptr<CalendarPage> shown(QSize size = {1360, 852}) {
    return bench::shown<CalendarPage>(size, loaded.context);
  }
  // The page as a long-used installation shows it, for a person to look at.
  void pictures() {
    for (const Brightness b : {Brightness::dark, Brightness::light}) {
      Theme theme = buildTheme(loaded.state->settings(), b);
      applyTheme(*qApp, theme);
      PageContext context = loaded.context;
      context.view.theme = &theme;
      for (const int width : {1200, 420}) {
        auto page = bench::shown<CalendarPage>(QSize(width, width == 420 ? 1000 : 760), context);
        page->setAutoFillBackground(true);
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        test::saveToGallery(page.get(), QStringLiteral("calendar_page_long_used_%1_%2")
                                            .arg(width)
                                            .arg(b == Brightness::dark ? "dark" : "light"));
      }
    }
    applyTheme(*qApp, loaded.theme);
  }
};

Setup& setup() {
  static Setup s;
  return s;
}

void BM_CalendarSnapshot(benchmark::State& run) {
  Setup& s = setup();
  const QDate today = s.time.now().date();
  const QDate month(today.year(), today.month(), 1);
  qsizetype agenda = 0;
  for (auto _ : run) {
    const CalendarPageSnapshot snap =
        calendarPageSnapshot(*s.loaded.state, month, today, s.time.now(), 1360, s.loaded.theme.colors.muted);
    agenda = snap.agenda.events.size() + snap.agenda.reminders.size();
    benchmark::DoNotOptimize(agenda);
  }
  run.counters["agendaRows"] = static_cast<double>(agenda);
}
BENCHMARK(BM_CalendarSnapshot)->Unit(benchmark::kMillisecond);

void BM_CalendarFirstShow(benchmark::State& run) {
  Setup& s = setup();
  bench::timeFirstFrames(run, [&] { return s.shown(); });
}
BENCHMARK(BM_CalendarFirstShow)->Unit(benchmark::kMillisecond)->UseRealTime();

// One new event on the selected date: the page's refresh and its next frame.
void BM_CalendarRefreshAfterNewEvent(benchmark::State& run) {
  Setup& s = setup();
  auto page = s.shown();
  const Time at = s.time.now() + hours(2);
  for (auto _ : run) {
    run.PauseTiming();
    auto e = std::make_shared<CalendarEvent>(
        CalendarEvent{.title = QStringLiteral("Added"), .start = at, .end = at + hours(1)});
    // The operation (history, re-planning) is not the page's: it only marks the page.
    s.loaded.state->upsertEvent(e);
    run.ResumeTiming();
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(page->grab());
    run.PauseTiming();
    s.loaded.state->deleteEvent(e);
    QCoreApplication::processEvents();
    run.ResumeTiming();
  }
}
BENCHMARK(BM_CalendarRefreshAfterNewEvent)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
