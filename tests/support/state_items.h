#pragma once

#include "core/state/app_state.h"
#include "support/app_state_internals.h"
#include "support/state_fixture.h"

#include <memory>
#include <utility>

namespace mp::test {

// A time on a day counted from the day StateFixture starts on (Wednesday
// 16 December 2026): dayAt(1, 9) is the next day at 09:00 local time.
inline Time dayAt(int dayOffset, int hour, int minute = 0, int second = 0) {
  return Time::fromLocal(QDate(2026, 12, 16).addDays(dayOffset), QTime(hour, minute, second));
}

// A loaded state without the first-start welcome items (the alert state is not empty).
inline AppState& loadUnseeded(StateFixture& f) {
  f.putDocument("alertstate", Json{{"fired", Json::object()}});
  return f.load();
}

// Puts the reminder into the state's list as loading would, unlike upsertReminder:
// nothing stamped, logged, notified or planned (only its save is queued).
inline ReminderPtr hold(AppState& state, Reminder reminder) {
  auto held = std::make_shared<Reminder>(std::move(reminder));
  seed(state, Collection::reminders, [&](StateData& data) { data.reminders.append(held); }, quietly);
  return held;
}

// The history entries of one kind, newest first.
inline QList<HistoryEntryPtr> entriesOf(const AppState& state, const QString& kind) {
  QList<HistoryEntryPtr> found;
  for (const HistoryEntryPtr& e : state.history())
    if (e->kind == kind) found.append(e);
  return found;
}

}  // namespace mp::test
