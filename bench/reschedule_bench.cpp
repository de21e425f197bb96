// Re-planning alerts over a large state: 10,000 reminders (offsets of their
// own and of their kind, all-day and repeating ones) and 2,000 events (300 of
// them repeating), with the daily briefing on.
#include "core/sound/sound_engine.h"
#include "core/state/app_state.h"
#include "support/app_state_internals.h"
#include "support/fake_audio_player.h"
#include "support/state_fixture.h"


#include <benchmark/benchmark.h>

#include <random>

using namespace mp;
using namespace mp::test;

namespace {

// `spreadDays`: reminders fall due within this many days either side of now;
// 4 puts every one of them inside the 8-day plan.
void fill(AppState& state, int spreadDays) {
  // The due times hang on now(), but the fixed engine seed keeps the draws the same from run to
  // run, so timings can be compared.
  QList<ReminderPtr> reminders;
  QList<CalendarEventPtr> events;
  std::mt19937 rng(11);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const Time t0 = now();
  const RepeatRule rules[] = {{.freq = RepeatFreq::daily}, {.freq = RepeatFreq::weekly, .weekdays = {1, 3, 5}},
                              {.freq = RepeatFreq::weekdays}, {.freq = RepeatFreq::monthly}};
  const QString lists[] = {QStringLiteral("inbox"), QStringLiteral("work"), QStringLiteral("gone")};

  for (int i = 0; i < 10000; ++i) {
    // With i % 3 == 0 picking both, the reminders with notes are just the inbox ones. A spread of
    // 4 draws due times from -5760 to 5760 minutes around t0.
    Reminder r{.title = QStringLiteral("Reminder %1").arg(i),
               .notes = i % 3 ? QString() : QStringLiteral("Some notes"),
               .due = t0 + minutes(pick(-spreadDays * 1440, spreadDays * 1440)),
               .listId = lists[i % 3],
               .priority = i % 17 ? Priority::medium : Priority::urgent};
    // The last digit of i sets the mix: a fifth each all-day, repeating and with two offsets, a
    // tenth each bill, medication, three offsets and done.
    switch (i % 10) {
      case 0: case 1: r.allDay = true; r.due = Time::fromLocal(r.due->date()); break;
      // Both digits together still reach all four rules: i = 2, 3, 12, 13 take rules 2, 3, 0, 1.
      case 2: case 3: r.repeat = rules[i % 4]; break;
      case 4: r.kind = ItemKind::bill; break;
      case 5: r.kind = ItemKind::medication; r.meta = {{QStringLiteral("dose"), QStringLiteral("1 tablet")}}; break;
      case 6: r.offsets = QList<int>{60, 15, 0}; break;
      case 7: r.done = true; break;
      default: r.offsets = QList<int>{15, 0}; break;
    }
    reminders.append(std::make_shared<Reminder>(std::move(r)));
  }
  for (int i = 0; i < 2000; ++i) {
    const bool repeats = i < 300;
    // A repeating event starts at least a minute before t0 (one day back plus at most 1439
    // minutes), so its occurrences must be worked out from a past start. The others lie within 60
    // days either side, whatever spreadDays is.
    const Time start = repeats ? t0 - days(pick(1, 400)) + minutes(pick(0, 1439)) : t0 + minutes(pick(-60 * 1440, 60 * 1440));
    CalendarEvent e{.title = QStringLiteral("Event %1").arg(i), .start = start, .end = start + hours(1),
                    .allDay = !repeats && i % 10 == 0, .location = QStringLiteral("Room %1").arg(i % 40)};
    if (repeats) e.repeat = rules[i % 4];
    events.append(std::make_shared<CalendarEvent>(std::move(e)));
  }
  // Planned by the caller, once, before timing.
  seed(state, Collection::reminders | Collection::events | Collection::settings, [&](StateData& data) {
    data.reminders.append(reminders);
    data.events.append(events);
    data.settings->morningBriefing = true;
    // No event above sets offsets of its own, so this pair is given in the settings.
    data.settings->eventOffsets = {15, 5};
  }, quietly);
}

void runReschedule(benchmark::State& bench, int spreadDays) {
  StateFixture f;
  // The document has to be in place before load() reads the folder.
  f.putDocument(QStringLiteral("alertstate"), Json{{"doneOcc", Json::array()}});
  AppState& state = f.load();
  fill(state, spreadDays);
  // This first plan stays outside the loop, so the timed calls measure planning again over a state
  // already planned.
  state.reschedule();
  for (auto _ : bench) {
    state.reschedule();
    benchmark::ClobberMemory();
  }
  // Counted after the loop, so the extra planning is not timed; it shows how many alerts stand
  // behind the measured time.
  bench.counters["planned"] = static_cast<double>(state.planAlerts(now() - minutes(2), days(8)).size());
  state.sound().stop();
}

// Over 120 days only about 8 in 120 due times, some 670 of 10,000, fall in the coming 8 days. The
// record counts match the run below, so the gap between the two comes from how much lands in the
// plan.
void BM_Reschedule(benchmark::State& bench) { runReschedule(bench, 60); }
void BM_RescheduleAllInThePlan(benchmark::State& bench) { runReschedule(bench, 4); }

}  // namespace

BENCHMARK(BM_Reschedule)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RescheduleAllInThePlan)->Unit(benchmark::kMillisecond);
