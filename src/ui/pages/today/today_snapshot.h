#pragma once

#include "core/alerts/active_alert.h"
#include "core/calendar/upcoming_item.h"
#include "core/records/event_occurrence.h"
#include "core/records/record_ptrs.h"
#include "core/time/time.h"
#include "ui/theme/argb.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace mp {

class AppState;

enum class TodayRowKind { reminder, event, upcoming, alert, note, dayLabel };

// One row of a section: the handle its kind names is set. Kept small, as the
// overdue list of a long-used folder has thousands of them.
struct TodayRow {
  TodayRowKind kind = TodayRowKind::reminder;
  // Unique within its section; the view keeps the row's widget by it.
  QString key;
  ReminderPtr reminder;
  std::shared_ptr<const EventOccurrence> occurrence;
  std::shared_ptr<const UpcomingItem> upcoming;
  ActiveAlertPtr alert;
  NotePtr note;
  // Note rows and day labels: what they read.
  QString title;
  QString subtitle;
  QString trailing;
};

enum class TodayColumn { main, side };

// What a section's label carries at its right.
enum class TodayLabelAction { none, moveAll, dismissAll, allNotes };

struct TodaySection {
  // Stable across builds: "alerts", "overdue", "today", "comingUp", "todo",
  // "watch", "notes", "nextDays", and the places of sections other parts of
  // the program draw ("projects", "medications", "routines", "shopping", "phone").
  QString key;
  TodayColumn column = TodayColumn::main;
  QString title;
  std::optional<Argb> color;
  // The small muted number at the label's end; empty for none.
  QString count;
  TodayLabelAction action = TodayLabelAction::none;
  // "Dismiss all 2".
  QString actionLabel;
  // Overdue: every overdue reminder, for the move-all button.
  QList<ReminderPtr> movable;
  QList<TodayRow> rows;
  // Rows given as their reminders (the overdue list, thousands long in a
  // long-used folder): each becomes a row only when the view builds it.
  QList<ReminderPtr> reminders;
  // Today with nothing on it: the empty hint takes the rows' place.
  bool emptyHint = false;
  // A place kept for a section drawn elsewhere: shows nothing yet.
  bool slot = false;

  qsizetype rowCount() const { return rows.size() + reminders.size(); }
  // The rows, then the reminders as rows keyed by id.
  TodayRow rowAt(qsizetype i) const {
    if (i < rows.size()) return rows[i];
    const ReminderPtr& r = reminders[i - rows.size()];
    return {.kind = TodayRowKind::reminder, .key = r->id, .reminder = r};
  }
};

// The day card's numbers.
struct DayCardFacts {
  qsizetype left = 0;
  qsizetype done = 0;
  qsizetype overdue = 0;
  qsizetype events = 0;
  // "Call Ann · 3:00 PM"; none when nothing timed is still to come today.
  std::optional<QString> nextUp;
};

// What the day card reads, from its facts.
struct DayCardText {
  double ratio = 0;
  QString headline;
  QString detail;
  // The percentage or "–"; empty when the tick shows.
  QString ring;
  bool tick = false;
};
DayCardText dayCardText(const DayCardFacts& facts);

struct TodayShortcuts {
  int shopping = 0;
  int routines = 0;
  int medications = 0;
};

struct TodaySnapshot {
  Time now;
  Time today;
  Time endOfToday;
  QString greeting;
  // "Thursday, 17 December".
  QString date;
  QString controlsTip;
  DayCardFacts card;
  TodayShortcuts shortcuts;
  // Both columns, each in its order; the view places them by width.
  std::vector<TodaySection> sections;

  // Counts for those who read the lists behind the sections.
  qsizetype overdueCount = 0;
  qsizetype todoCount = 0;

  const TodaySection* section(const QString& key) const;
};

// The limits of the sections that have one.
inline constexpr qsizetype kTodayComingUp = 3;
inline constexpr int kTodayComingUpDays = 60;
inline constexpr qsizetype kTodayTodos = 12;
inline constexpr qsizetype kTodayWatch = 8;
inline constexpr qsizetype kTodayNotes = 4;
inline constexpr int kTodayNextDays = 6;

// "Late night" (0 to 4), "Good morning" (5 to 11), "Good afternoon" (12 to 17), "Good evening".
QString greetingAt(Time now);

// The day as it stands at `now`. Day windows are calendar days from local
// midnight (Time::addDays), so a day of a clock change is 23 or 25 hours long.
TodaySnapshot todaySnapshot(const AppState& state, Time now);

}  // namespace mp
