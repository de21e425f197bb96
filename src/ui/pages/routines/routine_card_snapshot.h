#pragma once

#include "core/time/time.h"
#include "ui/theme/argb.h"

#include <QList>
#include <QString>

#include <optional>

namespace mp {

class AppState;
struct Reminder;
struct Settings;

// A routine without a colour of its own is drawn in this teal.
inline constexpr Argb kRoutineColor = 0xFF2EC4A6;
// A routine still due from an earlier day.
inline constexpr Argb kRoutineBehindColor = 0xFFFFB547;
// The compact card lists this many steps, then "+N more".
inline constexpr qsizetype kCompactRoutineSteps = 4;

struct RoutineStepRow {
  QString id;
  QString text;
  bool done = false;
  bool operator==(const RoutineStepRow&) const = default;
};

// One routine card, top to bottom.
struct RoutineCardSnapshot {
  QString id;
  // "Routine" when the title is empty.
  QString title;
  Argb color = kRoutineColor;
  // "From Monday" (behind, in amber), "Today" (all-day) or the due time; empty without a due moment.
  QString when;
  bool behind = false;
  // The share of done steps; none without steps (no bar).
  std::optional<double> progress;
  // The steps that get rows: all of them, or the first 4 in the compact form.
  QList<RoutineStepRow> steps;
  // "+2 more" under a compact card's rows; empty otherwise.
  QString more;
  // "2 of 5", or "No steps".
  QString count;
  bool compact = false;
  double iconSize = 20;
  double titleSize = 15;
  double textSize = 13.5;
  double smallSize = 12;
  bool operator==(const RoutineCardSnapshot&) const = default;
};

RoutineCardSnapshot routineCardSnapshot(const Reminder& routine, const Settings& settings, Time now,
                                        bool compact = false, double fontScale = 1.0);

// What follows "Done: " and the title: " · next Tomorrow, 07:00", or empty
// for a routine without a due moment. Read after the change.
QString routineNextText(const Reminder& routine, const Settings& settings);

// The Today page's "Routines" section.
struct RoutinesSectionSnapshot {
  // False while the user has no routine at all: no section.
  bool present = false;
  // "All done for today." when none is due.
  QString emptyLine;
  QList<RoutineCardSnapshot> cards;
  bool operator==(const RoutinesSectionSnapshot&) const = default;
};

RoutinesSectionSnapshot routinesSectionSnapshot(const AppState& state);

}  // namespace mp
