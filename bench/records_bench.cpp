// Start-up reading of the two largest stored collections: 10,000 reminders and
// 30,000 history entries, from their stored text.
#include "core/json/json.h"
#include "core/records/calendar_event.h"
#include "core/records/history_entry.h"
#include "core/records/reminder.h"

#include <benchmark/benchmark.h>

using namespace mp;

namespace {

// Times the turning of stored JSON text into records and back, on made-up data. Two builders make
// the text from real record objects through toJson, so the readers get the shape the writer makes.
// One benchmark times parsing and reading together and the next reading alone, so their difference
// is roughly the parser's share. Among the reminders, one in three has notes and one in four
// medication details: number 12 has both, number 4 only the details.
std::string storedReminders(int n) {
  Json all = Json::array();
  for (int i = 0; i < n; ++i) {
    Reminder r{.title = QStringLiteral("Reminder number %1").arg(i),
               .notes = i % 3 ? QString() : QStringLiteral("Some notes about it"),
               .due = Time::fromMs(1'700'000'000'000 + i * 60'000LL),
               .priority = Priority::medium,
               .tags = {QStringLiteral("home")},
               .subtasks = {SubTask{.text = QStringLiteral("first step")}},
               .repeat = RepeatRule{.freq = RepeatFreq::weekly, .weekdays = {1, 3}},
               .offsets = QList<int>{1440, 0},
               .kind = i % 4 ? ItemKind::task : ItemKind::medication};
    if (r.kind == ItemKind::medication) r.meta = {{QStringLiteral("med"), newId()}, {QStringLiteral("dose"), QStringLiteral("1 tablet")}};
    all.push_back(r.toJson());
  }
  return dumpCompact(all);
}

std::string storedHistory(int n) {
  Json all = Json::array();
  for (int i = 0; i < n; ++i)
    all.push_back(HistoryEntry{.kind = QStringLiteral("done"), .title = QStringLiteral("Entry %1").arg(i),
                               .ref = newId(), .device = QStringLiteral("Laptop")}
                      .toJson());
  return dumpCompact(all);
}

// The text is made once, off the clock. Each pass then parses it afresh, and freeing the parsed
// trees and the records counts in the time too.
void BM_LoadRemindersAndHistory(benchmark::State& state) {
  const std::string reminders = storedReminders(10'000);
  const std::string history = storedHistory(30'000);
  for (auto _ : state) {
    std::vector<Reminder> rs;
    // Reserved up front, so that growing the vector does not move records about inside the timed
    // loop.
    rs.reserve(10'000);
    for (const Json& j : parseJson(reminders)) rs.push_back(Reminder::fromJson(j));
    std::vector<HistoryEntry> hs;
    hs.reserve(30'000);
    for (const Json& j : parseJson(history)) hs.push_back(HistoryEntry::fromJson(j));
    benchmark::DoNotOptimize(rs.data());
    benchmark::DoNotOptimize(hs.data());
  }
}
BENCHMARK(BM_LoadRemindersAndHistory)->Unit(benchmark::kMillisecond);

// The record readers alone, on already parsed documents.
void BM_ReadParsedRemindersAndHistory(benchmark::State& state) {
  // Parsed before the loop, so only the fromJson calls are timed, along with the vectors that hold
  // their results.
  const Json reminders = parseJson(storedReminders(10'000));
  const Json history = parseJson(storedHistory(30'000));
  for (auto _ : state) {
    std::vector<Reminder> rs;
    rs.reserve(10'000);
    for (const Json& j : reminders) rs.push_back(Reminder::fromJson(j));
    std::vector<HistoryEntry> hs;
    hs.reserve(30'000);
    for (const Json& j : history) hs.push_back(HistoryEntry::fromJson(j));
    benchmark::DoNotOptimize(rs.data());
    benchmark::DoNotOptimize(hs.data());
  }
}
BENCHMARK(BM_ReadParsedRemindersAndHistory)->Unit(benchmark::kMillisecond);

void BM_WriteReminders(benchmark::State& state) {
  std::vector<Reminder> rs;
  for (const Json& j : parseJson(storedReminders(10'000))) rs.push_back(Reminder::fromJson(j));
  // Each pass builds a new JSON tree and then its text, so both steps are in the figure.
  for (auto _ : state) {
    Json all = Json::array();
    for (const Reminder& r : rs) all.push_back(r.toJson());
    benchmark::DoNotOptimize(dumpCompact(all));
  }
}
BENCHMARK(BM_WriteReminders)->Unit(benchmark::kMillisecond);

// An event of a large feed with 600,000 exception dates (about 10 MB of text).
void BM_ReadEventWithManyExceptionDates(benchmark::State& state) {
  Json ex = Json::array();
  // The 64-bit index matters: the last offset, 599,999 × 60,000 = 35,999,940,000, does not fit in
  // 32 bits.
  for (std::int64_t i = 0; i < 600'000; ++i) ex.push_back(1'700'000'000'000 + i * 60'000);
  const Json event{{"id", "e"}, {"title", "Standup"}, {"ex", ex}};
  for (auto _ : state) benchmark::DoNotOptimize(CalendarEvent::fromJson(event));
}
BENCHMARK(BM_ReadEventWithManyExceptionDates)->Unit(benchmark::kMillisecond);

}  // namespace

