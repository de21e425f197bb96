#pragma once

#include <QDate>
#include <QDateTime>
#include <QStringView>
#include <QTime>
#include <QTimeZone>

namespace mp {

// The zone of an IANA id (links such as "US/Eastern" too) or a UTC offset id
// ("UTC+05:00"), or an invalid zone when the database has none by that name:
// a plain word ("Eastern", "MyTimezone") is no zone. Ids that are not plain
// ("../x", "/etc/localtime", spaces) are never looked up: they come from feeds.
QTimeZone zoneNamed(QStringView id);

// A wall-clock time in `tz`. One inside a daylight-saving gap moves forward
// by the gap, as the zone's rules read it (02:30 on a spring-forward night
// is 03:30), where QDateTime alone gives an invalid date-time.
QDateTime zonedWallTime(const QDate& date, const QTime& time, const QTimeZone& tz);

// A wall-clock time in this computer's zone. In the hour a clock change repeats
// it is the first of the two instants, every time: QDateTime alone answers with
// either, by what the C library was last asked. One inside a gap is QDateTime's.
QDateTime localWallTime(const QDate& date, const QTime& time);

}  // namespace mp
