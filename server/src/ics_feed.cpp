/*
 * Writes calendar events as iCalendar text. icsFeed goes through the events three times: to note
 * the zone of each series, to collect the EXDATE lines of occurrences listed on their own, and to
 * write the VEVENTs, so the order of a series and its exceptions in the list doesn't matter. Times
 * pass through rfc3339Ms to milliseconds, then through ZoneClocks to a local clock time, or
 * through utcStamp where the zone isn't known. addLine folds and ends every line of the output.
 */
#include "ics_feed.h"

#include <unicode/ucal.h>

#include <cstdio>
#include <map>
#include <unordered_map>
#include <vector>

namespace mps {
namespace {

using Json = nlohmann::json;

// Appends a TEXT value escaped: backslash, semicolon, comma and line breaks.
void appendEscaped(std::string& out, std::string_view text) {
  // `from` is the start of the run not yet copied, so ordinary text goes out in whole runs. A "\r"
  // is dropped without a substitute, which makes "\r\n" a single escaped line break.
  std::size_t from = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\\' && c != ';' && c != ',' && c != '\n' && c != '\r') continue;
    out.append(text, from, i - from);
    if (c == '\n') out += "\\n";
    else if (c != '\r') out += '\\', out += c;
    from = i + 1;
  }
  out.append(text, from, std::string_view::npos);
}

// Lines of at most 75 octets, continued with a space, never split inside a UTF-8 character.
void addLine(std::string& out, std::string_view line) {
  std::size_t at = 0, room = 75;
  while (line.size() - at > room) {
    std::size_t cut = at + room;
    while (cut > at && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
    out.append(line, at, cut - at);
    out += "\r\n ";
    at = cut;
    // The space that opens a continuation line counts towards its 75 octets. An ASCII line of 160
    // bytes is split into 75, 74 and 11.
    room = 74;
  }
  out.append(line, at, std::string_view::npos);
  out += "\r\n";
}

// "20250309" of "2025-03-09".
std::string compactDate(const std::string& date) {
  std::string out;
  for (char c : date)
    if (c != '-') out += c;
  // Only the length is checked. The empty result tells timeProperty that the date is unreadable.
  return out.size() == 8 ? out : std::string();
}

// "YYYYMMDDTHHMMSS" as "%04d%02d%02dT%02d%02d%02d" writes it, without printf's cost for the usual years.
std::string clockStamp(std::int64_t y, std::int64_t m, std::int64_t d, std::int64_t h, std::int64_t mi, std::int64_t s) {
  const std::int64_t fields[] = {m, d, h, mi, s};
  // The fast path writes fixed widths, so it takes only values that fit them; a negative or longer
  // one goes through snprintf.
  bool plain = y >= 0 && y <= 9999;
  for (auto f : fields) plain = plain && f >= 0 && f <= 99;
  if (!plain) {
    char text[128];
    std::snprintf(text, sizeof text, "%04lld%02lld%02lldT%02lld%02lld%02lld", (long long)y, (long long)m, (long long)d,
                  (long long)h, (long long)mi, (long long)s);
    return text;
  }
  // Filling with 'T' puts the separator at index 8 in place; digits then overwrite every other
  // position.
  std::string out(15, 'T');
  for (int i = 3; i >= 0; --i, y /= 10) out[std::size_t(i)] = char('0' + y % 10);
  const std::size_t at[] = {4, 6, 9, 11, 13};
  for (std::size_t i = 0; i < 5; ++i) {
    out[at[i]] = char('0' + fields[i] / 10);
    out[at[i] + 1] = char('0' + fields[i] % 10);
  }
  return out;
}

std::string utcStamp(std::int64_t ms) {
  // Rounds down for times before 1970 too, where plain division would round towards zero: -1 ms
  // gives day -1 and a rest of 86399 s, which is 23:59:59 of the day before.
  std::int64_t days = ms >= 0 ? ms / 86'400'000 : (ms - 86'399'999) / 86'400'000;
  std::int64_t rest = (ms - days * 86'400'000) / 1000;
  // Civil date of a day count (Howard Hinnant's algorithm).
  std::int64_t z = days + 719468, era = (z >= 0 ? z : z - 146096) / 146097;
  std::int64_t doe = z - era * 146097, yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  // Years start in March here, so mp 0 is March and mp 10 is January. Day 0 is doy 306 of 1969: mp
  // = 1532 / 153 = 10, d = 306 - 306 + 1 = 1 and m = 1, and the step for January and February then
  // makes the year 1970.
  std::int64_t y = yoe + era * 400, doy = doe - (365 * yoe + yoe / 4 - yoe / 100), mp = (5 * doy + 2) / 153;
  std::int64_t d = doy - (153 * mp + 2) / 5 + 1, m = mp < 10 ? mp + 3 : mp - 9;
  if (m <= 2) ++y;
  return clockStamp(y, m, d, rest / 3600, rest / 60 % 60, rest % 60) + "Z";
}

// The clock times of instants in named zones, each zone opened once per feed.
class ZoneClocks {
public:
  ZoneClocks() = default;
  // The destructor closes the calendars, so a copy would close them a second time.
  ZoneClocks(const ZoneClocks&) = delete;
  ZoneClocks& operator=(const ZoneClocks&) = delete;
  ~ZoneClocks() {
    for (auto& [zone, cal] : open_)
      if (cal) ucal_close(cal);
  }

  // "YYYYMMDDTHHMMSS" in `zone`; none for a zone ICU doesn't know.
  std::optional<std::string> stamp(std::int64_t ms, const std::string& zone) {
    UCalendar* cal = calendarOf(zone);
    if (!cal) return std::nullopt;
    // ICU calls do nothing once the status holds a failure, so one check after the last call
    // covers them all.
    UErrorCode status = U_ZERO_ERROR;
    ucal_setMillis(cal, UDate(ms), &status);
    // ICU counts months from 0, hence the + 1.
    int f[6] = {ucal_get(cal, UCAL_YEAR, &status), ucal_get(cal, UCAL_MONTH, &status) + 1,
                ucal_get(cal, UCAL_DATE, &status), ucal_get(cal, UCAL_HOUR_OF_DAY, &status),
                ucal_get(cal, UCAL_MINUTE, &status), ucal_get(cal, UCAL_SECOND, &status)};
    if (U_FAILURE(status)) return std::nullopt;
    return clockStamp(f[0], f[1], f[2], f[3], f[4], f[5]);
  }

private:
  UCalendar* calendarOf(const std::string& zone) {
    auto found = open_.find(zone);
    if (found != open_.end()) return found->second;
    // A reference into the map, so a null result is remembered as well and an unknown zone is
    // looked up only once.
    UCalendar*& cal = open_[zone];
    if (zone.empty() || zone.size() > 100) return cal = nullptr;
    std::vector<UChar> id(zone.begin(), zone.end());
    UErrorCode status = U_ZERO_ERROR;
    UChar canonical[128];
    UBool system = false;
    // ucal_open accepts an unknown ID and falls back to GMT. Without this check such a zone would
    // get GMT clock times labelled with its own name.
    ucal_getCanonicalTimeZoneID(id.data(), int32_t(id.size()), canonical, 128, &system, &status);
    if (U_FAILURE(status) || !system) return cal = nullptr;
    status = U_ZERO_ERROR;
    cal = ucal_open(id.data(), int32_t(id.size()), "en_US_POSIX", UCAL_GREGORIAN, &status);
    if (U_FAILURE(status)) {
      if (cal) ucal_close(cal);
      cal = nullptr;
    }
    return cal;
  }

  std::map<std::string, UCalendar*> open_;
};

// Reads exactly `n` digits from `at`; -1 when the text ends early or another character stands
// there.
int digits(const std::string& s, std::size_t at, std::size_t n) {
  int v = 0;
  for (std::size_t i = at; i < at + n; ++i) {
    if (i >= s.size() || s[i] < '0' || s[i] > '9') return -1;
    v = v * 10 + (s[i] - '0');
  }
  return v;
}

// The reverse of the date arithmetic in utcStamp, again with years from March so that a leap day
// comes last. For 2025-03-09: era 5, yoe 25, doy 8, doe 9125 + 6 + 8 = 9139, and 730485 + 9139 -
// 719468 = 20156 days.
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = unsigned(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + std::int64_t(doe) - 719468;
}

// Appends a DTSTART/DTEND/EXDATE property of Google's {date | dateTime, timeZone} to `line`;
// false when the time is unreadable.
bool timeProperty(std::string& line, ZoneClocks& clocks, const char* name, const GoogleTime& when,
                  const std::string& fallbackZone) {
  line.clear();
  if (!when.present) return false;
  // A date without a clock time is an all-day event and needs no zone.
  if (!when.date.empty()) {
    std::string compact = compactDate(when.date);
    if (compact.empty()) return false;
    line.append(name).append(";VALUE=DATE:").append(compact);
    return true;
  }
  auto ms = rfc3339Ms(when.dateTime);
  if (!ms) return false;
  // "2025-03-09T14:05:00+01:00" in Europe/Berlin becomes
  // "DTSTART;TZID=Europe/Berlin:20250309T140500". With an empty or unknown zone it becomes
  // "DTSTART:20250309T130500Z", the same instant in UTC.
  const std::string& zone = when.timeZone.empty() ? fallbackZone : when.timeZone;
  if (auto local = clocks.stamp(*ms, zone)) line.append(name).append(";TZID=").append(zone).append(":").append(*local);
  else line.append(name).append(":").append(utcStamp(*ms));
  return true;
}

bool isRecurrenceLine(const std::string& line) {
  // These lines are written without escaping, so a line break inside one would add further lines
  // to the feed.
  if (line.find_first_of("\r\n") != std::string::npos) return false;
  for (const char* name : {"RRULE", "EXRULE", "RDATE", "EXDATE"}) {
    std::size_t n = std::string(name).size();
    if (line.size() > n && line.compare(0, n, name) == 0 && (line[n] == ':' || line[n] == ';')) return true;
  }
  return false;
}

}  // namespace

std::optional<std::int64_t> rfc3339Ms(const std::string& s) {
  if (s.size() < 19 || s[4] != '-' || s[7] != '-' || (s[10] != 'T' && s[10] != 't') || s[13] != ':' || s[16] != ':')
    return std::nullopt;
  int y = digits(s, 0, 4), mo = digits(s, 5, 2), d = digits(s, 8, 2), h = digits(s, 11, 2), mi = digits(s, 14, 2),
      se = digits(s, 17, 2);
  // Second 60 is let through for leap seconds and counts as the first second of the next minute.
  if (y < 0 || mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || h > 23 || mi < 0 || mi > 59 || se < 0 || se > 60)
    return std::nullopt;
  // A fraction is skipped, not read, so the result is always a whole number of seconds.
  std::size_t at = 19;
  while (at < s.size() && (s[at] == '.' || (s[at] >= '0' && s[at] <= '9'))) ++at;
  std::int64_t offsetMinutes = 0;
  if (at < s.size() && (s[at] == 'Z' || s[at] == 'z')) {
    ++at;
  } else if (at + 6 == s.size() && (s[at] == '+' || s[at] == '-') && s[at + 3] == ':') {
    int oh = digits(s, at + 1, 2), om = digits(s, at + 4, 2);
    if (oh < 0 || om < 0) return std::nullopt;
    offsetMinutes = (oh * 60 + om) * (s[at] == '-' ? -1 : 1);
    at += 6;
  } else {
    return std::nullopt;
  }
  if (at != s.size()) return std::nullopt;
  // The offset is taken away to reach UTC: 14:05 at +01:00 is minute 845 - 60 = 785 of the day,
  // 13:05.
  std::int64_t seconds = daysFromCivil(y, unsigned(mo), unsigned(d)) * 86400 + h * 3600 + mi * 60 + se - offsetMinutes * 60;
  return seconds * 1000;
}

std::string icsFeed(const Json& events, const std::string& name, const std::string& zone) {
  std::vector<GoogleEvent> read;
  // Anything but an array still gives a complete calendar, only without events.
  if (events.is_array()) {
    read.reserve(events.size());
    for (const auto& e : events)
      if (auto event = googleEventOf(e)) read.push_back(std::move(*event));
  }
  return icsFeed(read, name, zone);
}

std::string icsFeed(const std::vector<GoogleEvent>& events, const std::string& name, const std::string& zone) {
  ZoneClocks clocks;
  std::string line;
  // The occurrences that are left out of each series: changed or cancelled on their own.
  std::unordered_map<std::string, std::vector<std::string>> leftOut;
  // The pointers lead into `events` and `zone`, which both outlive this map.
  std::unordered_map<std::string, const std::string*> seriesZone;
  for (const auto& e : events)
    if (e.hasRecurrence && e.start.present) seriesZone[e.id] = e.start.timeZone.empty() ? &zone : &e.start.timeZone;
  for (const auto& e : events) {
    // Cancelled instances must pass here too: no event is written for them below, so the EXDATE is
    // what removes the occurrence.
    if (e.recurringEventId.empty()) continue;
    // The original start is written in the zone of the series, not of the instance, so that the
    // EXDATE has the same clock time and TZID as the occurrence it removes.
    auto z = seriesZone.find(e.recurringEventId);
    if (timeProperty(line, clocks, "EXDATE", e.originalStartTime, z == seriesZone.end() ? zone : *z->second))
      leftOut[e.recurringEventId].push_back(line);
  }

  std::string out;
  out.reserve(events.size() * 320 + 256);
  addLine(out, "BEGIN:VCALENDAR");
  addLine(out, "VERSION:2.0");
  addLine(out, "PRODID:-//Mirel Pindle//Google calendar bridge//EN");
  addLine(out, "CALSCALE:GREGORIAN");
  line.assign("X-WR-CALNAME:");
  appendEscaped(line, name);
  addLine(out, line);
  if (!zone.empty()) addLine(out, "X-WR-TIMEZONE:" + zone);
  std::string start, end;
  for (const auto& e : events) {
    if (e.status == "cancelled" || e.id.empty()) continue;
    // An end without a zone of its own follows the start's zone before the calendar's.
    const std::string& startZone = e.start.present && !e.start.timeZone.empty() ? e.start.timeZone : zone;
    // An unreadable start drops the whole event; an unreadable end drops only its DTEND line.
    if (!timeProperty(start, clocks, "DTSTART", e.start, zone)) continue;
    const bool hasEnd = timeProperty(end, clocks, "DTEND", e.end, startZone);
    addLine(out, "BEGIN:VEVENT");
    line.assign("UID:");
    appendEscaped(line, e.id);
    line.append("@google.com");
    addLine(out, line);
    if (auto updated = rfc3339Ms(e.updated)) addLine(out, "DTSTAMP:" + utcStamp(*updated));
    addLine(out, start);
    if (hasEnd) addLine(out, end);
    line.assign("SUMMARY:");
    appendEscaped(line, e.summary);
    addLine(out, line);
    if (!e.location.empty()) {
      line.assign("LOCATION:");
      appendEscaped(line, e.location);
      addLine(out, line);
    }
    if (!e.description.empty()) {
      line.assign("DESCRIPTION:");
      appendEscaped(line, e.description);
      addLine(out, line);
    }
    if (e.status == "tentative") addLine(out, "STATUS:TENTATIVE");
    for (const auto& rule : e.recurrence)
      if (isRecurrenceLine(rule)) addLine(out, rule);
    if (auto found = leftOut.find(e.id); found != leftOut.end())
      for (const auto& exdate : found->second) addLine(out, exdate);
    addLine(out, "END:VEVENT");
  }
  addLine(out, "END:VCALENDAR");
  return out;
}

}  // namespace mps
