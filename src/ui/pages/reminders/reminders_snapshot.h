#pragma once

#include "core/records/record_ptrs.h"
#include "core/records/reminder.h"
#include "core/time/time.h"
#include "ui/theme/theme.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace mp {

// What the user narrowed the Reminders page to; lives as long as the page and
// is never stored.
struct RemindersViewSettings {
  // "today", "scheduled", "all", "flagged", "done", "trash" or "list:" + a list id.
  QString filter = QStringLiteral("all");
  QString search;
  // "due", "priority", "title" or "created".
  QString sort = QStringLiteral("due");
  // In the narrow layout, whether the search field shows.
  bool searchOpen = false;
};

QString listFilter(const QString& listId);
// The list id of a list filter; none for the other filters.
std::optional<QString> listOfFilter(const QString& filter);

// The rows of `filter`, narrowed by `search` (title, notes or a tag, whatever
// the case) and sorted by `sort`; "done" always lists the latest completion
// first. "today" counts calendar days from `today` and includes overdue ones.
QList<ReminderPtr> reminderRows(const QList<ReminderPtr>& all, const QString& filter, const QString& search,
                                const QString& sort, const QDate& today);

// Every filter's count (the search plays no part), in one pass over the
// reminders: the five smart filters, "trash" and "list:" + id for each list
// that holds an open reminder.
QHash<QString, int> filterCounts(const QList<ReminderPtr>& all, const QDate& today);

// Above 820 pixels the filters are a sidebar, else chips; under 600 the list
// area is narrow and the search hides behind a toggle.
struct RemindersLayout {
  bool sidebar = true;
  bool narrow = false;
  bool operator==(const RemindersLayout&) const = default;
};
RemindersLayout remindersLayout(int width);

// One filter as the sidebar and the chips show it.
struct FilterEntry {
  QString key;
  QString label;
  QString icon;  // a Material icon name; empty for a list's dot
  Argb color = 0;
  int count = 0;
  bool selected = false;
  bool isList = false;
  bool operator==(const FilterEntry&) const = default;
};

struct RemindersSnapshot {
  // The header: the filter's title and the number of rows listed.
  QString title;
  int count = 0;
  QList<ReminderPtr> rows;
  // "today" … "done", the lists in stored order, then "trash".
  QList<FilterEntry> smart;
  QList<FilterEntry> lists;
  FilterEntry trash;
  // "Today", "Scheduled", "All", "Flagged", the lists, "Completed", "Trash".
  QList<FilterEntry> chips;
  bool quickAdd = true;
  bool emptyTrash = false;
  // Shown when there are no rows.
  QString emptyTitle;
  QString emptyText;
  QString emptyIcon;
};

RemindersSnapshot remindersSnapshot(const QList<ReminderPtr>& reminders, const QList<ReminderListPtr>& lists,
                                    const RemindersViewSettings& settings, Time now, const ThemeColors& colors);

// A binned reminder's line: "Deleted " and how long ago it went into the bin.
QString deletedLine(const Reminder& reminder);

// What "New…" makes: untitled, in the kind's own list, due today 09:00
// (tomorrow for a follow-up, never for a task).
Reminder newReminderOfKind(ItemKind kind, Time now);

// The list editor's Save: the list with the trimmed name and the colour (a
// new one for none, else a copy of `existing`), or none for a blank name.
std::optional<ReminderList> savedList(const ReminderList* existing, const QString& name, Argb color);
// The colour a new list starts with.
inline constexpr Argb kNewListColor = 0xFF22C3E6;

}  // namespace mp
