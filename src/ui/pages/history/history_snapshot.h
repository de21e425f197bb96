#pragma once

#include "core/records/record_ptrs.h"
#include "core/time/time.h"
#include "ui/theme/theme.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace mp {

struct Settings;

// One group of kinds the History page narrows to; a kind may be in two.
struct HistoryGroup {
  QString name;
  QStringList kinds;
};
// "Done", "Added & changed" … "Other", in the order of the chips.
const QList<HistoryGroup>& historyGroups();

// A kind's icon (a Material icon name) and colour.
struct HistoryLook {
  QString icon;
  Argb color = 0;
};
HistoryLook historyLook(const QString& kind, const ThemeColors& colors);

// What the user narrowed the list to; lives as long as the page.
struct HistoryFilter {
  static constexpr int kFirstLimit = 300;
  static constexpr int kMoreStep = 500;

  QString search;
  std::optional<QString> group;
  int limit = kFirstLimit;

  // A new search or group shows the first rows again.
  void setSearch(const QString& text);
  void choose(std::optional<QString> name);
  void showMore() { limit += kMoreStep; }
};

// The shown entries that match the trimmed search (in their title, their
// detail or their kind's label, whatever the case; never the device) and
// the chosen group, in stored order.
QList<HistoryEntryPtr> historyMatches(const QList<HistoryEntryPtr>& history, const HistoryFilter& filter);

// "Today", "Yesterday", a weekday within the week (a later date too), else
// "Monday 3 March" this year or "3 March 2025", counted in calendar days.
QString historyDayLabel(Time at, QDate today);

struct HistoryRow {
  enum class Type { heading, entry, more };
  Type type = Type::entry;
  // A heading's text, an entry's first line, the "Show more (N older)" label.
  QString text;
  // An entry's second line: its kind's label, the time, the detail on one line.
  QString subtitle;
  HistoryLook look;
  HistoryEntryPtr entry;
};

// The History page as it shows: the header count (all matches), the rows of
// the first `limit` matches under their day headings, or the empty hint.
struct HistorySnapshot {
  int count = 0;
  QList<HistoryRow> rows;
  // Set when nothing matches: "No matches" while the history holds anything,
  // else "Nothing yet".
  QString emptyTitle;
  QString emptyText;
};

HistorySnapshot historySnapshot(const QList<HistoryEntryPtr>& history, const HistoryFilter& filter,
                                const Settings& settings, Time now, const ThemeColors& colors);

// The whole history as a spreadsheet: "When,What,Title,Details,Device" and a
// line per entry (hidden ones too), every field quoted, line feeds only,
// UTF-8 without a byte-order mark. A field that a spreadsheet would take for a
// formula (starting with "=", "+", "-", "@", a tab or a carriage return) gets
// a leading "'".
QByteArray historyCsv(const QList<HistoryEntryPtr>& history);
// "mirel-pindle-history-yyyyMMdd-HHmm.csv" at the local time `at`.
QString historyExportName(Time at);

// The entry dialog's buttons, from what its ref finds now.
struct HistoryEntryActions {
  bool restore = false;    // "Restore it": the reminder is in the bin
  bool markNotDone = false;  // "Mark not done": a done reminder out of the bin
  bool open = false;       // "Open": a reminder out of the bin
  bool openNote = false;   // "Open note": a live note
};
HistoryEntryActions historyEntryActions(const ReminderPtr& reminder, const NotePtr& note);
// The dialog's muted line: label, "EEEE d MMMM yyyy, h:mm a" (always the
// 12-hour clock) and the device when known.
QString historyEntryLine(const HistoryEntry& entry);

}  // namespace mp
