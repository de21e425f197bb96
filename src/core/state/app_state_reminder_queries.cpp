/*
 * Filters liveReminders() into new lists for display. The sorts are stable, so reminders that
 * compare equal keep the order they had there.
 */
#include "core/state/app_state.h"

#include <algorithm>

namespace mp {

QList<ReminderPtr> AppState::remindersBetween(Time from, Time to, const DueRangeOptions& options) const {
  QList<ReminderPtr> list;
  for (const ReminderPtr& r : liveReminders()) {
    // Undated reminders must drop out here, because the range test and the sort below read due
    // unchecked.
    if ((r->done && !options.includeDone) || !r->due) continue;
    const bool overdue = options.includeOverdue && !r->done && *r->due < from;
    // The range includes from but not to, so adjoining ranges share no reminder.
    if (overdue || (from <= *r->due && *r->due < to)) list.append(r);
  }
  std::ranges::stable_sort(list, {}, [](const ReminderPtr& r) { return *r->due; });
  return list;
}

QList<ReminderPtr> AppState::undatedTodos() const {
  QList<ReminderPtr> list;
  for (const ReminderPtr& r : liveReminders())
    if (!r->done && !r->due && !r->hasOwnSection()) list.append(r);
  std::ranges::stable_sort(list, [](const ReminderPtr& a, const ReminderPtr& b) {
    if (a->pinned != b->pinned) return a->pinned;
    return a->createdAt > b->createdAt;
  });
  return list;
}

QList<ReminderPtr> AppState::openProjects() const {
  QList<ReminderPtr> list;
  for (const ReminderPtr& r : liveReminders())
    if (r->kind == ItemKind::project && !r->done) list.append(r);
  std::ranges::stable_sort(list, [](const ReminderPtr& a, const ReminderPtr& b) {
    if (a->pinned != b->pinned) return a->pinned;
    if (a->due.has_value() != b->due.has_value()) return a->due.has_value();
    // Both have a date or neither does by now, so checking a covers b too.
    if (a->due) return *a->due < *b->due;
    return a->createdAt > b->createdAt;
  });
  return list;
}

}  // namespace mp
