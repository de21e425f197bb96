#pragma once

#include "core/records/record_ptrs.h"
#include "core/time/time.h"

#include <QList>
#include <QString>

#include <optional>

namespace mp {

class AppState;
struct Settings;

// One medicine group: its first reminder and its earliest dose. The card's
// texts are worked out by medCardText for the cards in view only, so a long
// list costs no more than a short one.
struct MedGroupSnapshot {
  QString group;
  ReminderPtr first;
  std::optional<Time> next;
  bool operator==(const MedGroupSnapshot&) const = default;
};

// What a medicine group's card says.
struct MedCardSnapshot {
  QString group;
  QString title;   // the title, " · " and the dose
  QString detail;  // schedule, how, supply, next dose; up to three lines
  bool operator==(const MedCardSnapshot&) const = default;
};

MedCardSnapshot medCardText(const MedGroupSnapshot& group, const Settings& settings);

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
  QList<MedGroupSnapshot> cards;  // in the order the groups first occur
  QList<RecentDoseSnapshot> recent;  // at most kRecentDoses, newest first
  bool operator==(const MedicationsPageSnapshot&) const = default;
};

inline constexpr int kRecentDoses = 20;

MedicationsPageSnapshot medicationsPageSnapshot(const AppState& state, int windowWidth);

}  // namespace mp
