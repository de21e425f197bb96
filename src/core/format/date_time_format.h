#pragma once

#include "core/time/time.h"

#include <QString>
#include <QTime>

namespace mp {

struct Settings;

// The short English (United States) texts for times, days and alert offsets
// used on every screen and in messages. All read the local time zone and, where
// they compare with today, the Clock.

// "09:05" with the 24-hour clock, else "9:05 AM".
QString fmtTime(Time moment, const Settings& settings);
QString fmtTime(Time moment, bool use24h);
// A time of day on its own (a stored minute of the day), in the same forms.
QString fmtTime(QTime timeOfDay, bool use24h);
// "Today", "Tomorrow", "Yesterday", a weekday up to six days ahead, else a date;
// counted in calendar days, so a daylight-saving change in between does not matter.
QString fmtDay(Time moment);
// "Today, 9:00 AM"; the day alone for an all-day moment.
QString fmtDue(Time moment, const Settings& settings, bool allDay = false);
// A phrase for inside a sentence: "at 9:00 AM", "tomorrow at 9:00 AM", "on Friday at 9:00 AM".
QString fmtAt(Time moment, const Settings& settings);
// "now", "in 5 min", "1h 30m ago", "in 2 days".
QString fmtRelative(Time moment);
// The age of a moment: "now" (also ahead of now), "5 min ago", "3 h ago", and
// from 12 hours on the weekday and time, "Tue 3:05 PM".
QString fmtAgo(Time moment);
// An alert offset of whole minutes before a due time: "At time", "1h 30m before".
QString fmtOffset(int minutes);

}  // namespace mp
