#pragma once

#include "core/calendar/upcoming_item.h"
#include "ui/theme/argb.h"

#include <QString>

namespace mp {

class AppState;

struct UpcomingTileSnapshot {
  bool isEvent = false;
  // The calendar's colour, or the reminder's own or its list's.
  Argb color = 0;
  bool done = false;
  // The kind icon of a reminder that is not a task; empty otherwise.
  QString kindIcon;
  QString title;
  // "Tomorrow, 09:00 · in 1 day"; the day alone for an all-day item.
  QString when;
  bool operator==(const UpcomingTileSnapshot&) const = default;
};

UpcomingTileSnapshot upcomingTileSnapshot(const UpcomingItem& item, const AppState& state);

}  // namespace mp
