// The assistant's data context over a large state: 10,000 reminders, 2,000
// events (300 repeating), 30,000 history entries, 200 notes and a question
// about the past (400 history lines). The aim is under 10 ms per question.
// Every local-time conversion re-reads the zone file when TZ is not set, which
// roughly triples the figure; compare runs with and without TZ.
#include "core/assistant/assistant_context.h"
#include "core/records/calendar_event.h"
#include "core/records/history_entry.h"
#include "core/records/note.h"
#include "core/records/reminder.h"
#include "core/state/app_state.h"
#include "support/state_fixture.h"

#include <benchmark/benchmark.h>

#include <random>

using namespace mp;
using namespace mp::test;

namespace {

// The documents an earlier run would have left.
void putDocuments(StateFixture& f) {
  // The seed is fixed, so repeated runs of one build draw the same offsets. Those offsets are
  // added to the current time, so the dates still move with the clock.
  std::mt19937 rng(7);
  // Both ends are included. Every draw advances the one generator, so adding or removing a call
  // changes all the values drawn after it.
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const Time t0 = now();
  const RepeatRule rules[] = {{.freq = RepeatFreq::daily}, {.freq = RepeatFreq::weekly, .weekdays = {1, 3, 5}},
                              {.freq = RepeatFreq::weekdays}, {.freq = RepeatFreq::monthly}};

  Json reminders = Json::array();
  for (int i = 0; i < 10000; ++i) {
    // Due times fall up to 30 days either side of now. Every fourth reminder is done, completed 0
    // to 400 hours ago (up to about 16 days), so completions reach back past the week the question
    // asks about.
    Reminder r{.title = QStringLiteral("Reminder %1").arg(i),
               .notes = i % 3 ? QString() : QStringLiteral("Some notes\nover two lines"),
               .due = t0 + minutes(pick(-30 * 1440, 30 * 1440)),
               .done = i % 4 == 0,
               .completedAt = i % 4 == 0 ? std::optional<Time>(t0 - hours(pick(0, 400))) : std::nullopt};
    // 5 and 4 share no factor, so the repeating reminders go through all the rules: i = 0, 5, 10,
    // 15 take rules 0, 1, 2, 3. The done ones among them have i % 4 == 0 and are therefore all
    // daily.
    if (i % 5 == 0) r.repeat = rules[i % 4];
    if (i % 7 == 0) r.meta = {{QStringLiteral("person"), QStringLiteral("Sam")}, {QStringLiteral("channel"), QStringLiteral("call")}};
    if (i % 11 == 0) r.subtasks = {SubTask{.text = QStringLiteral("One"), .done = true}, SubTask{.text = QStringLiteral("Two")}};
    reminders.push_back(r.toJson());
  }
  f.putDocument(QStringLiteral("reminders"), reminders);

  Json events = Json::array();
  for (int i = 0; i < 2000; ++i) {
    const bool repeats = i < 300;
    // A repeating event starts between 400 days and one minute ago, so its series has already
    // begun by now. The other 1,700 are spread over 60 days either side.
    const Time start = repeats ? t0 - days(pick(1, 400)) + minutes(pick(0, 1439)) : t0 + minutes(pick(-60 * 1440, 60 * 1440));
    CalendarEvent e{.title = QStringLiteral("Event %1").arg(i), .start = start, .end = start + hours(1),
                    .allDay = !repeats && i % 10 == 0, .location = QStringLiteral("Room %1").arg(i % 40)};
    // With i below 300, each of the four rules gets 75 events.
    if (repeats) e.repeat = rules[i % 4];
    events.push_back(e.toJson());
  }
  f.putDocument(QStringLiteral("events"), events);

  Json history = Json::array();
  const QString kinds[] = {QStringLiteral("done"), QStringLiteral("added"), QStringLiteral("alert"), QStringLiteral("cleared"),
                           QStringLiteral("phone")};
  // One entry a minute, newest first: 30,000 minutes reach back almost 21 days. The kinds cycle by
  // five and the details by two, so each kind occurs both with and without a long detail.
  for (int i = 0; i < 30000; ++i)
    history.push_back(HistoryEntry{.at = t0 - minutes(i), .kind = kinds[i % 5], .title = QStringLiteral("Entry %1").arg(i),
                                   .detail = i % 2 ? QString(200, QLatin1Char('d')) : QString()}
                          .toJson());
  f.putDocument(QStringLiteral("history"), history);

  Json notes = Json::array();
  for (int i = 0; i < 200; ++i)
    notes.push_back(Note{.title = QStringLiteral("Note %1").arg(i), .body = QString(600, QLatin1Char('n'))}.toJson());
  f.putDocument(QStringLiteral("notes"), notes);
  f.putDocument(QStringLiteral("alertstate"), Json{{"fired", Json::object()}});
}

void BM_AssistantContext(benchmark::State& bench) {
  // Filling and loading stay outside the timed loop, but are repeated whenever the library calls
  // this function again to settle its iteration count.
  StateFixture f;
  putDocuments(f);
  AppState& state = f.load();
  const QString question = QStringLiteral("What did I finish last week?");
  qsizetype size = 0;
  for (auto _ : bench) {
    const QString text = AssistantContext::withoutMail(state, question);
    size = text.size();
    benchmark::DoNotOptimize(text.constData());
  }
  bench.counters["chars"] = static_cast<double>(size);
  bench.counters["reminders"] = static_cast<double>(state.reminders().size());
  bench.counters["history"] = static_cast<double>(state.history().size());
}

// The share of the above that the state spends expanding the events of the 22 days shown.
void BM_AssistantContextEvents(benchmark::State& bench) {
  StateFixture f;
  putDocuments(f);
  AppState& state = f.load();
  // The window opens 24 hours before today's midnight and is 22 × 86,400 = 1,900,800 seconds long.
  // It is fixed before the loop, so all iterations expand the same span.
  const Time from = now().startOfDay() - hours(24);
  for (auto _ : bench) benchmark::DoNotOptimize(state.occurrences(from, from + seconds(1900800)).size());
}

}  // namespace

BENCHMARK(BM_AssistantContext)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AssistantContextEvents)->Unit(benchmark::kMillisecond);
