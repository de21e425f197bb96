#pragma once

#include "core/reminders/dose_today.h"
#include "core/time/time.h"
#include "ui/theme/argb.h"

#include <QList>
#include <QString>

#include <optional>

namespace mp {

class AppState;
class LocalFieldsCache;
struct Reminder;
struct Settings;

// The colours that carry meaning on the medication screens.
inline constexpr Argb kMedicationColor = 0xFFFF6B9A;
inline constexpr Argb kDoseWarningColor = 0xFFFFB547;
inline constexpr Argb kDoseDoneColor = 0xFF3DD68C;

// What a dose button acts on: the reminder as its row showed it. A press goes
// on only while the stored reminder still matches (see `stillAsShown`), so a
// second press that arrives after the first has rolled the dose on does nothing.
struct DoseTarget {
  QString id;
  std::optional<Time> due;
  QString lastTaken;
  bool operator==(const DoseTarget&) const = default;
};

// One dose row, from left to right.
struct DoseRowSnapshot {
  // Keeps the row's widget across redraws: the reminder, its state and which of its rows of that state.
  QString key;
  DoseTarget target;
  // The medicine group the row's tap opens: meta "med", else the reminder's own id.
  QString group;
  DoseState state = DoseState::due;
  Argb iconColor = kMedicationColor;
  QString title;
  QString detail;
  bool detailWarning = false;
  // "taken": "Taken 12:05" in the done colour; "skipped": "Skipped".
  QString answer;
  // "asNeeded": "wait 4 h" while the least time between doses has not passed.
  QString wait;
  // "asNeeded": "Take now" ("take-" + id); due, late and missed: "Skip" and "Taken".
  bool takeNow = false;
  bool skipAndTaken = false;
  double iconSize = 20;
  double titleSize = 14.5;
  double textSize = 12.5;
  bool operator==(const DoseRowSnapshot&) const = default;
};

// The "Medications" section of the Today page (a card) and of the desktop
// widget (compact, without a card).
struct MedicationsSectionSnapshot {
  // False without an open medication: the section is not shown at all.
  bool present = false;
  QString title;
  std::optional<Argb> titleColor;
  int toTake = 0;
  QList<DoseRowSnapshot> rows;
  // "No doses today." when there are no rows.
  QString emptyLine;
  bool card = true;
  double emptySize = 12.5;
  bool operator==(const MedicationsSectionSnapshot&) const = default;
};

MedicationsSectionSnapshot medicationsSectionSnapshot(const AppState& state, bool compact = false,
                                                      double fontScale = 1.0);
DoseRowSnapshot doseRowSnapshot(const DoseToday& dose, const Settings& settings, Time now, bool compact = false,
                                double fontScale = 1.0);
// The same with the local times of many rows worked out through one cache.
DoseRowSnapshot doseRowSnapshot(const DoseToday& dose, const Settings& settings, Time now, LocalFieldsCache& local,
                                bool compact = false, double fontScale = 1.0);

// "wait 50 min" under an hour (whole minutes, rounded down), else "wait 4 h"
// (hours, rounded up); empty when nothing is left to wait.
QString doseWait(Duration left);

// Whether `live` (the stored reminder with the target's id, or null) is still
// the open dose the row showed.
bool stillAsShown(const DoseTarget& target, const Reminder* live);

}  // namespace mp
