#include "core/state/app_state.h"

#include <algorithm>

namespace mp {

QList<ReminderPtr> AppState::remindersBetween(Time from, Time to, BetweenOptions options) const {
  QList<ReminderPtr> found;
  for (const ReminderPtr& r : reminders) {
    if (r->deleted || !r->due) continue;
    if (r->done && !options.includeDone) continue;
    const bool overdue = options.includeOverdue && !r->done && *r->due < from;
    if (overdue || (from <= *r->due && *r->due < to)) found.append(r);
  }
  std::stable_sort(found.begin(), found.end(), [](const ReminderPtr& a, const ReminderPtr& b) { return *a->due < *b->due; });
  return found;
}

QList<ReminderPtr> AppState::undatedTodos() const {
  QList<ReminderPtr> found;
  for (const ReminderPtr& r : reminders) {
    if (!r->deleted && !r->done && !r->due && !r->hasOwnSection()) found.append(r);
  }
  std::stable_sort(found.begin(), found.end(), [](const ReminderPtr& a, const ReminderPtr& b) {
    if (a->pinned != b->pinned) return a->pinned;
    return a->createdAt > b->createdAt;
  });
  return found;
}

}  // namespace mp
