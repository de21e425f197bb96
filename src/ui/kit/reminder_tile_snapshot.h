#pragma once

#include "core/records/reminder.h"
#include "ui/theme/argb.h"

#include <QList>
#include <QString>

#include <optional>

namespace mp {

class AppState;

// The colour every view gives a priority; none for `none`.
std::optional<Argb> priorityColor(Priority priority);
// The Material icon of an item kind; empty for a task.
QString kindIcon(ItemKind kind);

// The kind-specific fact of a reminder ("Project · 2 of 5 steps", "Power Co · $42.50"); empty for a task.
QString kindDetail(const Reminder& reminder);

// One small fact under a title: an icon, and a text when not empty; no colour means the muted one.
struct MetaFact {
  QString key;  // "due", "snooze", "repeat", "kind", "steps", "loud"
  QString icon;
  QString text;
  std::optional<Argb> color;
  bool operator==(const MetaFact&) const = default;
};

struct ReminderTileSnapshot {
  QString title;
  bool done = false;
  // The circle's and the flag's colour.
  Argb circleColor = 0;
  int circleSize = 20;
  // A flag at the right for high and urgent reminders.
  std::optional<Argb> flagColor;
  double titleSize = 14.5;
  int titleLines = 4;
  QList<MetaFact> facts;
  bool operator==(const ReminderTileSnapshot&) const = default;
};

// The row as it reads now, for the page form or the widget's compact form.
ReminderTileSnapshot reminderTileSnapshot(const Reminder& reminder, const AppState& state, bool compact,
                                          double textScale = 1);

}  // namespace mp
