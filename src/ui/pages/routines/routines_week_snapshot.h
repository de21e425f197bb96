#pragma once

#include "core/time/time.h"
#include "ui/theme/argb.h"

#include <QList>
#include <QString>

namespace mp {

class AppState;

// The page shows the "Add a routine" text button from this window width on, a plus icon below it.
inline constexpr int kRoutinesWeekTextAddWidth = 480;

// One routine on one day of the week.
struct RoutineWeekCard {
  // Keeps the card's widget: the day's key and the routine's id.
  QString key;
  QString id;
  QString title;
  Argb color = 0;
  // "07:00 · Daily · 6 steps": the time (not for all-day), the repeat in words, the steps.
  QString subtitle;
  bool operator==(const RoutineWeekCard&) const = default;
};

struct RoutineWeekDay {
  QString key;
  // "Today · Mon 3 Feb", "Tomorrow · Tue 4 Feb", "Wednesday 5 Feb".
  QString caption;
  // Empty: "Rest day".
  QList<RoutineWeekCard> cards;
  bool operator==(const RoutineWeekDay&) const = default;
};

// "Your routines": the next seven days from today and the routines that fall on each.
struct RoutinesWeekSnapshot {
  // No routine at all: the empty hint with "Add a routine" instead of the days.
  bool empty = true;
  // Narrower than 480: the add action is a plus icon.
  bool iconAdd = false;
  QList<RoutineWeekDay> days;
  bool operator==(const RoutinesWeekSnapshot&) const = default;
};

RoutinesWeekSnapshot routinesWeekSnapshot(const AppState& state, Time now, int windowWidth);

// "1 step", "6 steps"; empty without steps.
QString routineStepCount(qsizetype steps);

}  // namespace mp
