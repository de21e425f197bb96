/*
 * Maps the text of an RRULE onto a RepeatRule. The value is first split into a table, so the order
 * of its parts does not matter, and the BYDAY days help settle the frequency before they are
 * stored.
 */
#include "core/calendar/ics_rrule.h"

#include "core/calendar/ics_date.h"

#include <QHash>

namespace mp::ics {

namespace {

// Monday is 1 and Sunday 7, which leaves 0 to mean an unknown code.
int weekdayCode(QStringView code) {
  static const QStringView kCodes[] = {u"MO", u"TU", u"WE", u"TH", u"FR", u"SA", u"SU"};
  for (int i = 0; i < 7; ++i) {
    if (code == kCodes[i]) return i + 1;
  }
  return 0;
}

RepeatFreq freqOf(QStringView text) {
  if (text == u"HOURLY") return RepeatFreq::hourly;
  if (text == u"DAILY") return RepeatFreq::daily;
  if (text == u"WEEKLY") return RepeatFreq::weekly;
  if (text == u"MONTHLY") return RepeatFreq::monthly;
  if (text == u"YEARLY") return RepeatFreq::yearly;
  return RepeatFreq::none;
}

}  // namespace

RepeatRule parseRRule(QStringView value) {
  // The values are views into the caller's text; a repeated key keeps its last value.
  QHash<QString, QStringView> parts;
  for (const QStringView piece : value.tokenize(u';')) {
    const qsizetype eq = piece.indexOf(u'=');
    if (eq < 1) continue;
    parts.insert(piece.first(eq).toString().toUpper(), piece.mid(eq + 1));
  }

  RepeatRule rule;
  rule.freq = freqOf(parts.value(QStringLiteral("FREQ")));

  QList<int> days;
  if (parts.contains(QStringLiteral("BYDAY"))) {
    for (const QStringView item : parts.value(QStringLiteral("BYDAY")).tokenize(u',')) {
      if (item.size() < 2) continue;
      // Only the last two letters count, so 2MO and MO both give 1.
      const int d = weekdayCode(item.last(2));
      if (d != 0 && !days.contains(d)) days.append(d);
    }
  }

  if (parts.contains(QStringLiteral("UNTIL"))) {
    Property until;
    until.value = parts.value(QStringLiteral("UNTIL")).toString();
    if (const auto d = parseDate(until)) {
      rule.until = d->time;
      const QTime t = d->time.timeOfDay();
      // A limit at midnight is moved by 23 h 59 min: 20250310 normally becomes 23:59 that day,
      // which lies after a 09:00 start.
      if (t.hour() == 0 && t.minute() == 0) rule.until = d->time + seconds(86340);
    }
  }

  if (rule.freq == RepeatFreq::daily && !days.isEmpty()) {
    // Duplicates were dropped above, so five days without 6 and 7 can only be Monday to Friday.
    const bool workingDays = days.size() == 5 && !days.contains(6) && !days.contains(7);
    rule.freq = workingDays ? RepeatFreq::weekdays : RepeatFreq::weekly;
  }

  bool ok = false;
  const int interval = parts.value(QStringLiteral("INTERVAL")).toInt(&ok);
  rule.interval = ok ? interval : 1;
  const int count = parts.value(QStringLiteral("COUNT")).toInt(&ok);
  if (ok) rule.count = count;

  // Tested after the change above, so a daily rule on MO,WE turned weekly keeps days 1 and 3.
  if (rule.freq == RepeatFreq::weekly) rule.weekdays = days;
  return rule;
}

}  // namespace mp::ics
