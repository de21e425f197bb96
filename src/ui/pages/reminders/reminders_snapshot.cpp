/*
 * Works out what the reminders page shows from the reminders, the lists, the view settings and the
 * current time. A filter is a plain string key, either one of the fixed names or a prefix plus a
 * list id, and it ties rows, counts, colours and selection together. remindersSnapshot() combines
 * reminderRows(), which picks and sorts, with filterCounts(), which counts in one pass. These two
 * state the filter rules separately, so a change to one must be made in the other or the numbers
 * will not match the rows.
 */
#include "ui/pages/reminders/reminders_snapshot.h"

#include "core/format/date_time_format.h"

#include <algorithm>
#include <array>

namespace mp {

namespace {

// Marks a filter as a list's. No fixed filter key begins with it, so a list id cannot be mistaken
// for one of those.
const QString kListPrefix = QStringLiteral("list:");

struct SmartFilter {
  const char* key;
  const char* label;
  const char* title;
  const char* icon;
};
// The order is relied on: remindersSnapshot() puts the first four entries before the lists in the
// chip row and takes "done" by its index.
constexpr std::array<SmartFilter, 6> kSmart{{{"today", "Today", "Today", "today"},
                                             {"scheduled", "Scheduled", "Scheduled", "event_note"},
                                             {"all", "All", "All reminders", "inbox"},
                                             {"flagged", "Flagged", "Flagged", "flag"},
                                             {"done", "Completed", "Completed", "check_circle"},
                                             {"trash", "Trash", "Trash", "delete"}}};

// The keys "all" and "trash" have no colour of their own and fall through to the muted one.
Argb smartColor(const QString& key, const ThemeColors& colors) {
  if (key == QLatin1String("today")) return colors.primary;
  if (key == QLatin1String("scheduled")) return 0xFFFF6B8B;
  if (key == QLatin1String("flagged")) return 0xFFFFB547;
  if (key == QLatin1String("done")) return 0xFF3DD68C;
  return colors.muted;
}

bool flagged(const Reminder& r) { return r.priority == Priority::high || r.priority == Priority::urgent; }

// Whether `r` (already known to be on the right side of the bin) belongs to `filter`.
bool inFilter(const Reminder& r, const QString& filter, Time tomorrow) {
  if (filter == QLatin1String("trash")) return true;
  // Has to be tested before the next line, which drops completed reminders from the remaining
  // filters.
  if (filter == QLatin1String("done")) return r.done;
  if (r.done) return false;
  if (filter == QLatin1String("all")) return true;
  // The bound is the start of tomorrow and is not included, so overdue reminders count as today's:
  // one due yesterday at 9:00 is in, one due tomorrow at 0:00 is out.
  if (filter == QLatin1String("today")) return r.due && *r.due < tomorrow;
  if (filter == QLatin1String("scheduled")) return r.due.has_value();
  if (filter == QLatin1String("flagged")) return flagged(r);
  if (filter.startsWith(kListPrefix)) return QStringView(filter).mid(kListPrefix.size()) == r.listId;
  // A filter that is not known matches nothing.
  return false;
}

bool matches(const Reminder& r, const QString& search) {
  if (r.title.contains(search, Qt::CaseInsensitive) || r.notes.contains(search, Qt::CaseInsensitive)) return true;
  return std::any_of(r.tags.cbegin(), r.tags.cend(),
                     [&](const QString& tag) { return tag.contains(search, Qt::CaseInsensitive); });
}

// Dated first by due time, then undated ones most recently changed first.
bool byDue(const ReminderPtr& a, const ReminderPtr& b) {
  if (a->due && b->due) return *a->due < *b->due;
  // Reached when at least one has no due time, so the two differ only if exactly one is dated, and
  // that one goes first.
  if (a->due != b->due) return a->due.has_value();
  return a->updatedAt > b->updatedAt;
}

// Falls back to the last change when no completion time was recorded.
Time completion(const Reminder& r) { return r.completedAt.value_or(r.updatedAt); }

// Steps by calendar day rather than by 24 hours, which stays right on days when the clocks change.
Time tomorrowOf(const QDate& today) { return Time::fromLocal(today.addDays(1)); }

}  // namespace

QString listFilter(const QString& listId) { return kListPrefix + listId; }

std::optional<QString> listOfFilter(const QString& filter) {
  if (!filter.startsWith(kListPrefix)) return std::nullopt;
  return filter.mid(kListPrefix.size());
}

QList<ReminderPtr> reminderRows(const QList<ReminderPtr>& all, const QString& filter, const QString& search,
                                const QString& sort, const QDate& today) {
  const bool trash = filter == QLatin1String("trash");
  const Time tomorrow = tomorrowOf(today);
  QList<ReminderPtr> rows;
  for (const ReminderPtr& r : all) {
    // Deleted reminders pass only under the trash filter, and the others only outside it. This is
    // the bin check that inFilter() takes as done.
    if (r->deleted != trash || !inFilter(*r, filter, tomorrow)) continue;
    if (!search.isEmpty() && !matches(*r, search)) continue;
    rows.append(r);
  }
  if (sort == QLatin1String("priority")) {
    // The sorts are stable, so rows that compare equal keep the order of the input. An unknown
    // sort name ends in the due order.
    std::stable_sort(rows.begin(), rows.end(), [](const ReminderPtr& a, const ReminderPtr& b) {
      if (a->priority != b->priority) return a->priority > b->priority;
      return byDue(a, b);
    });
  } else if (sort == QLatin1String("title")) {
    std::stable_sort(rows.begin(), rows.end(), [](const ReminderPtr& a, const ReminderPtr& b) {
      return a->title.compare(b->title, Qt::CaseInsensitive) < 0;
    });
  } else if (sort == QLatin1String("created")) {
    std::stable_sort(rows.begin(), rows.end(),
                     [](const ReminderPtr& a, const ReminderPtr& b) { return a->createdAt > b->createdAt; });
  } else {
    std::stable_sort(rows.begin(), rows.end(), byDue);
  }
  // Completed reminders are ordered by latest completion whatever sort was chosen. Being stable,
  // this second pass leaves the chosen sort to order only those completed at the same moment.
  if (filter == QLatin1String("done"))
    std::stable_sort(rows.begin(), rows.end(),
                     [](const ReminderPtr& a, const ReminderPtr& b) { return completion(*a) > completion(*b); });
  return rows;
}

// Puts each reminder into trash, done or open, in that order of precedence, and splits up only the
// open ones further. An open one due yesterday adds to today, scheduled, all and its list. The
// search text plays no part here.
QHash<QString, int> filterCounts(const QList<ReminderPtr>& all, const QDate& today) {
  const Time tomorrow = tomorrowOf(today);
  int dueToday = 0, scheduled = 0, open = 0, flags = 0, done = 0, trash = 0;
  QHash<QString, int> perList;
  for (const ReminderPtr& r : all) {
    if (r->deleted) {
      ++trash;
      continue;
    }
    if (r->done) {
      ++done;
      continue;
    }
    ++open;
    if (r->due) {
      ++scheduled;
      if (*r->due < tomorrow) ++dueToday;
    }
    if (flagged(*r)) ++flags;
    ++perList[r->listId];
  }
  QHash<QString, int> counts{{QStringLiteral("today"), dueToday}, {QStringLiteral("scheduled"), scheduled},
                             {QStringLiteral("all"), open},       {QStringLiteral("flagged"), flags},
                             {QStringLiteral("done"), done},      {QStringLiteral("trash"), trash}};
  // Lists without open reminders get no entry; the lookups in remindersSnapshot() then read 0.
  for (auto it = perList.cbegin(); it != perList.cend(); ++it) counts.insert(listFilter(it.key()), it.value());
  return counts;
}

// Widths from 600 to 820 are neither: 700 gives no sidebar and no narrow layout.
RemindersLayout remindersLayout(int width) { return {.sidebar = width > 820, .narrow = width < 600}; }

RemindersSnapshot remindersSnapshot(const QList<ReminderPtr>& reminders, const QList<ReminderListPtr>& lists,
                                    const RemindersViewSettings& settings, Time now, const ThemeColors& colors) {
  RemindersSnapshot s;
  const QDate today = now.date();
  const QString& filter = settings.filter;
  s.rows = reminderRows(reminders, filter, settings.search, settings.sort, today);
  // Counts the rows left after the search, unlike the numbers beside the filters.
  s.count = int(s.rows.size());
  const QHash<QString, int> counts = filterCounts(reminders, today);

  for (const SmartFilter& f : kSmart) {
    const QString key = QString::fromLatin1(f.key);
    FilterEntry e{.key = key,
                  .label = QString::fromLatin1(f.label),
                  .icon = QString::fromLatin1(f.icon),
                  .color = smartColor(key, colors),
                  .count = counts.value(key),
                  .selected = key == filter};
    if (key == filter) s.title = QString::fromLatin1(f.title);
    if (key == QLatin1String("trash"))
      s.trash = e;
    else
      s.smart.append(e);
  }
  for (const ReminderListPtr& l : lists) {
    const QString key = listFilter(l->id);
    s.lists.append(FilterEntry{.key = key,
                               .label = l->name,
                               .color = l->color,
                               .count = counts.value(key),
                               .selected = key == filter,
                               .isList = true});
  }
  // The test for an empty collection is needed because the fallback takes the first list.
  if (const auto listId = listOfFilter(filter); listId && !lists.isEmpty()) {
    // As the state's own lookup: an unknown id reads as the first list.
    auto it = std::find_if(lists.cbegin(), lists.cend(), [&](const ReminderListPtr& l) { return l->id == *listId; });
    s.title = (it != lists.cend() ? *it : lists.first())->name;
  }

  // Gives today, scheduled, all, flagged, then the lists, then completed and trash.
  s.chips = s.smart.mid(0, 4) + s.lists;
  s.chips << s.smart.at(4) << s.trash;
  // The chips are copies, so clearing their counts leaves those of the smart, list and trash
  // entries intact.
  for (FilterEntry& chip : s.chips) chip.count = 0;

  const bool trash = filter == QLatin1String("trash");
  const bool done = filter == QLatin1String("done");
  s.quickAdd = !trash && !done;
  s.emptyTrash = trash && s.count > 0;
  s.emptyTitle = trash ? QStringLiteral("Trash is empty") : QStringLiteral("Nothing here");
  s.emptyText = done ? QString() : QStringLiteral("Add something above.");
  s.emptyIcon = done ? QStringLiteral("celebration") : QStringLiteral("task_alt");
  return s;
}

QString deletedLine(const Reminder& reminder) { return QStringLiteral("Deleted ") + fmtRelative(reminder.updatedAt); }

Reminder newReminderOfKind(ItemKind kind, Time now) {
  Reminder r;
  r.kind = kind;
  r.listId = ItemKindX::defaultList(kind);
  const QDate today = now.date();
  // Follow-ups start out due tomorrow at 9:00 and other kinds today at 9:00, while a task gets no
  // due time.
  if (kind == ItemKind::followup)
    r.due = Time::fromLocal(today.addDays(1), QTime(9, 0));
  else if (kind != ItemKind::task)
    r.due = Time::fromLocal(today, QTime(9, 0));
  return r;
}

// Returns nothing for a blank name. An existing list is copied first, so fields other than name
// and colour are kept; a new one gets the default icon.
std::optional<ReminderList> savedList(const ReminderList* existing, const QString& name, Argb color) {
  const QString trimmed = name.trimmed();
  if (trimmed.isEmpty()) return std::nullopt;
  ReminderList list = existing ? *existing : ReminderList{};
  if (!existing) list.icon = QStringLiteral("inbox");
  list.name = trimmed;
  list.color = color;
  return list;
}

}  // namespace mp
