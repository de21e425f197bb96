#pragma once

#include <QList>
#include <QString>

namespace mp {

class AppState;

// One medicine group, built from its first reminder.
struct MedCardSnapshot {
  QString group;
  QString title;   // the title, " · " and the dose
  QString detail;  // schedule, how, supply, next dose; up to three lines
  bool operator==(const MedCardSnapshot&) const = default;
};

// One of the newest doses taken or skipped.
struct RecentDoseSnapshot {
  bool taken = false;
  QString text;  // "Taken: Metformin"
  QString when;  // "Today, 08:05"
  bool operator==(const RecentDoseSnapshot&) const = default;
};

struct MedicationsPageSnapshot {
  // Narrower than 480: the add action is an icon button, else a labelled one.
  bool iconAdd = false;
  // No medication: the empty hint, whatever the history holds.
  bool empty = true;
  QList<MedCardSnapshot> cards;
  QList<RecentDoseSnapshot> recent;  // at most kRecentDoses, newest first
  bool operator==(const MedicationsPageSnapshot&) const = default;
};

inline constexpr int kRecentDoses = 20;

MedicationsPageSnapshot medicationsPageSnapshot(const AppState& state, int windowWidth);

}  // namespace mp
