/*
 * Builds a big, varied data set inside one seed() callback, which clears the three lists and
 * refills them by counting loops. Variety comes from remainders of the loop index, so titles,
 * flags and spacing repeat from run to run, while times shift with the given moment.
 */
#include "support/large_account.h"

#include "core/ids.h"
#include "support/app_state_internals.h"

namespace mp::test {

void fillLargeAccount(AppState& state, Time now) {
  const Time kNow = now;
  // Filled as a loaded folder would be: the caller plans when it needs to.
  seed(state, Collection::reminders | Collection::notes | Collection::events, [&](StateData& data) {
  data.reminders.clear();
  data.notes.clear();
  data.events.clear();
  for (int i = 0; i < 10000; ++i) {
    // The divisors 2, 3, 4, 5 and 7 overlap to mix the traits: index 0 has notes, a weekly repeat,
    // the done flag and the medication kind, while index 1 has none of them. Due times lie 17
    // minutes apart, so the last falls about 118 days after the first.
    auto r = std::make_shared<Reminder>(Reminder{
        .title = QStringLiteral("Reminder number %1").arg(i),
        .notes = i % 3 ? QString() : QStringLiteral("Some notes about it, with a little more to say"),
        .due = kNow + minutes(i * 17),
        .listId = i % 2 ? QStringLiteral("work") : QStringLiteral("inbox"),
        .priority = Priority::medium,
        .tags = {QStringLiteral("home")},
        .subtasks = {SubTask{.text = QStringLiteral("first step")}, SubTask{.text = QStringLiteral("second step")}},
        .repeat = i % 5 ? RepeatRule() : RepeatRule{.freq = RepeatFreq::weekly, .weekdays = {1, 3}},
        .offsets = QList<int>{1440, 0},
        .done = i % 7 == 0,
        .kind = i % 4 ? ItemKind::task : ItemKind::medication});
    if (r->kind == ItemKind::medication)
      r->meta = {{QStringLiteral("med"), newId()}, {QStringLiteral("dose"), QStringLiteral("1 tablet")}};
    data.reminders.append(std::move(r));
  }
  const QString body = QStringLiteral("A paragraph of notes that goes on for a while, as notes do. ").repeated(5);
  for (int i = 0; i < 5000; ++i)
    data.notes.append(std::make_shared<Note>(Note{
        .title = QStringLiteral("Note %1").arg(i),
        .body = body,
        .checklist = {ChecklistItem{.text = QStringLiteral("milk")}, ChecklistItem{.text = QStringLiteral("eggs")}},
        .tags = {QStringLiteral("ideas")}}));
  // Starts are an hour apart and each meeting lasts 45 minutes, so neighbours never overlap; the
  // last begins 1999 hours ahead, about 83 days.
  for (int i = 0; i < 2000; ++i)
    data.events.append(std::make_shared<CalendarEvent>(CalendarEvent{
        .title = QStringLiteral("Meeting %1").arg(i),
        .start = kNow + hours(i),
        .end = kNow + hours(i) + minutes(45),
        .location = QStringLiteral("Room 4"),
        .description = QStringLiteral("Agenda: the open items")}));
  }, quietly);
}

}  // namespace mp::test
