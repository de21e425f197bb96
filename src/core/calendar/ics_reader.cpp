/*
 * Reads a feed line by line into events, then joins each series with the exceptions that concern
 * it. parseIcs unfolds the text and hands each readable line to Reader::line, which gathers the
 * properties of the open event until END:VEVENT makes endEvent build a CalendarEvent from them.
 * Overrides and cancelled instances may stand before or after their series, so their times are
 * kept by UID and applied in finish, once all lines are read. The calendar zone affects only dates
 * read after its line.
 */
#include "core/calendar/ics_reader.h"

#include "core/calendar/ics_date.h"
#include "core/calendar/ics_duration.h"
#include "core/calendar/ics_lexer.h"
#include "core/calendar/ics_rrule.h"
#include "core/time/clock.h"

#include <QHash>
#include <QSet>

#include <vector>

namespace mp {

using ics::Property;

namespace {

// The properties of an event that reading uses; the first line of each name wins.
constexpr QStringView kEventProperties[] = {u"DTSTART", u"DTEND", u"DURATION", u"STATUS", u"UID",
                                             u"SUMMARY", u"LOCATION", u"DESCRIPTION", u"RRULE", u"RECURRENCE-ID"};

bool isEventProperty(const QString& name) {
  for (QStringView n : kEventProperties) {
    if (name == n) return true;
  }
  return false;
}


// Holds the state of one parse. Lines have to come in their order in the text, and finish is
// called once at the end, since it moves the events and the name out.
class Reader {
 public:
  explicit Reader(const QString& sourceId) : _sourceId(sourceId) {}

  void line(Property&& p);
  IcsParseResult finish();

 private:
  // The pointer leads into _props and holds until that vector next grows or is cleared.
  const Property* prop(QStringView name) const;
  std::optional<ics::ParsedDate> date(const Property& p) { return ics::parseDate(p, _calTz, &_zones); }
  void endEvent();

  QString _sourceId;
  ics::ZoneLookup _zones;
  bool _inEvent = false;
  int _nested = 0;  // depth of components (alarms) inside the current event
  std::vector<Property> _props;
  QList<std::int64_t> _exceptions;
  QString _calTz;
  std::optional<QString> _calName;
  QHash<QString, QList<std::int64_t>> _exceptionsByUid;
  QHash<QString, QList<std::int64_t>> _overriddenByUid;
  QList<CalendarEvent> _events;
  Time _now = now();
};

const Property* Reader::prop(QStringView name) const {
  for (const Property& p : _props) {
    if (p.name == name) return &p;
  }
  return nullptr;
}

void Reader::line(Property&& p) {
  if (p.name == u"BEGIN" && p.value == u"VEVENT") {
    _inEvent = true;
    _nested = 0;
    // Clearing here also drops what an event without an END line left behind, so its properties
    // cannot leak into the next one.
    _props.clear();
    _exceptions.clear();
    return;
  }
  if (!_inEvent) {
    if (p.name == u"X-WR-CALNAME") {
      _calName = ics::unescapeText(p.value);
    } else if (p.name == u"X-WR-TIMEZONE") {
      _calTz = p.value.trimmed();
    }
    return;
  }
  if (p.name == u"END" && p.value == u"VEVENT") {
    endEvent();
    _inEvent = false;
    return;
  }
  // An alarm's DESCRIPTION ("Reminder") or SUMMARY is not the event's own.
  if (p.name == u"BEGIN") {
    // A depth rather than a flag, so the END of an inner component does not end the skipping for
    // the one around it.
    ++_nested;
    return;
  }
  if (p.name == u"END") {
    if (_nested > 0) --_nested;
    return;
  }
  if (_nested > 0) return;
  if (p.name == u"EXDATE") {
    // The copy keeps the line's parameters, so each date of a comma-separated list is read with
    // the same TZID or VALUE. An unreadable date is left out and the others still count.
    Property piece = p;
    for (const QStringView v : QStringView(p.value).tokenize(u',')) {
      piece.value = v.toString();
      if (const auto d = date(piece)) _exceptions.append(d->time.ms());
    }
    return;
  }
  // Other names are dropped, so _props holds ten entries at most and the linear search in prop
  // stays short.
  if (isEventProperty(p.name) && !prop(p.name)) _props.push_back(std::move(p));
}

void Reader::endEvent() {
  const Property* dtstart = prop(u"DTSTART");
  const Property* status = prop(u"STATUS");
  const Property* uidProp = prop(u"UID");
  const Property* recurrenceId = prop(u"RECURRENCE-ID");
  const Property* summary = prop(u"SUMMARY");

  if (status && status->value.toUpper() == u"CANCELLED") {
    // A cancelled instance of a series takes that occurrence out of the
    // series, so a called-off meeting does not keep alerting.
    if (uidProp && recurrenceId) {
      if (const auto rid = date(*recurrenceId)) _overriddenByUid[uidProp->value].append(rid->time.ms());
    }
    // The cancelled event itself is not added; without a RECURRENCE-ID that leaves out the single
    // event or the whole series.
    return;
  }
  if (!dtstart) return;
  const auto start = date(*dtstart);
  if (!start) return;

  CalendarEvent e;
  e.start = start->time;
  e.allDay = start->allDay;
  // DTEND wins over DURATION when both are present, and an unreadable value of either gives an
  // event of zero length.
  if (const Property* dtend = prop(u"DTEND")) {
    const auto end = date(*dtend);
    e.end = end ? end->time : e.start;
  } else if (const Property* duration = prop(u"DURATION")) {
    e.end = e.start + ics::parseDuration(duration->value).value_or(Duration(0));
  } else {
    e.end = e.allDay ? e.start + days(1) : e.start;
  }

  // Without a UID, the start in milliseconds and the raw summary take its place, so the id depends
  // on the event's content and not on its position in the feed.
  const QString uid = uidProp ? uidProp->value
                              : QString::number(e.start.ms()) + u'-' +
                                    (summary ? summary->value : QStringLiteral("null"));
  // The original start is taken out of the series while the override is added as an event of its
  // own. When a 09:00 meeting is moved to 11:00 for one day, the series leaves out 09:00 that day
  // and the override supplies 11:00.
  if (recurrenceId) {
    if (const auto rid = date(*recurrenceId)) _overriddenByUid[uid].append(rid->time.ms());
  }
  if (!_exceptions.isEmpty()) _exceptionsByUid[uid].append(_exceptions);

  e.id = _sourceId + u':' + uid;
  if (recurrenceId) e.id += u':' + recurrenceId->value;
  e.sourceId = _sourceId;
  e.title = summary ? ics::unescapeText(summary->value) : QStringLiteral("(No title)");
  if (const Property* location = prop(u"LOCATION")) e.location = ics::unescapeText(location->value);
  if (const Property* description = prop(u"DESCRIPTION")) e.description = ics::unescapeText(description->value);
  // An override does not repeat even if it carries a rule, or one changed instance would start a
  // second series.
  if (!recurrenceId) {
    if (const Property* rrule = prop(u"RRULE")) e.repeat = ics::parseRRule(rrule->value);
  }
  // A series recurs on the wall clock of its start's zone.
  if (e.repeat.freq != RepeatFreq::none && start->zone.isValid()) e.tz = QString::fromLatin1(start->zone.id());
  e.updatedAt = _now;
  e.deleted = false;
  _events.append(std::move(e));
}

IcsParseResult Reader::finish() {
  // Cutting off the source id and its colon gives back the UID, the key of both maps: "work:abc"
  // yields "abc". This holds for series because only overrides get a RECURRENCE-ID appended, and
  // those do not repeat and are skipped.
  const qsizetype prefix = _sourceId.size() + 1;
  for (CalendarEvent& e : _events) {
    if (e.repeat.freq == RepeatFreq::none) continue;
    const QString key = e.id.mid(prefix);
    // Excluded dates first, then overridden instances, each time once.
    QList<std::int64_t> ex;
    QSet<std::int64_t> seen;
    for (const auto* times : {&_exceptionsByUid, &_overriddenByUid}) {
      for (std::int64_t t : times->value(key)) {
        if (!seen.contains(t)) {
          seen.insert(t);
          ex.append(t);
        }
      }
    }
    if (!ex.isEmpty()) e.exdates = std::move(ex);
  }
  return IcsParseResult{std::move(_events), std::move(_calName)};
}

}  // namespace

IcsParseResult parseIcs(QStringView text, const QString& sourceId) {
  Reader reader(sourceId);
  for (const QString& l : ics::unfold(text)) {
    if (auto p = ics::parseLine(l)) reader.line(std::move(*p));
  }
  return reader.finish();
}

}  // namespace mp
