/*
 * Works out habits from alert answers, read-outs, openings and history, and words them as
 * sentences. activity() gathers the moments the user was present, days() reduces them to a first
 * and last minute per day, and usualDay() picks a typical span from those. basis() and noticed()
 * put the results into text. The first two keep their result after the first call and measure
 * against the time given to the constructor, so newer data needs a new advisor.
 */
#include "core/habits/habit_advisor.h"

#include <QDate>

#include <algorithm>
#include <cmath>
#include <map>

namespace mp {

namespace {

// History kinds that mean the user was at this computer.
bool isActivityKind(const QString& kind) {
  static const QStringList kKinds = {
      "done",          "undone",        "added",        "edited",        "deleted",
      "restored",      "snoozed",       "note-added",   "note-edited",   "note-deleted",
      "note-restored", "event-added",   "event-edited", "event-deleted", "ai",
  };
  return kKinds.contains(kind);
}

QString plural(std::int64_t n, const char* word) {
  return QString::number(n) + QLatin1Char(' ') + QLatin1String(word) + (n == 1 ? QString() : QStringLiteral("s"));
}

}  // namespace

HabitAdvisor::HabitAdvisor(const HabitData& data, const Settings& settings, const History& history,
                           QString deviceName, Time now)
    : _data(data), _settings(settings), _history(history), _deviceName(std::move(deviceName)), _now(now) {}

// Only the lower bound is checked, so a time after _now passes; activity() tests the upper bound
// itself. A day is 86,400 seconds here, not a calendar day.
bool HabitAdvisor::_within(Time t, int days) const { return t > _now - seconds(std::int64_t(days) * 86'400); }

bool HabitAdvisor::_mine(const HistoryEntry& entry) const {
  // An entry without a device name counts as this computer's own.
  return entry.device.isEmpty() || entry.device == _deviceName;
}

// Sorts its own copy and takes the nearest rank: for 10 values and p = 0.2, round(9 * 0.2) is 2,
// the third smallest. The list must not be empty, as size() - 1 would wrap around; the callers
// check their counts first.
std::int64_t HabitAdvisor::_pct(std::vector<std::int64_t> values, double p) {
  std::sort(values.begin(), values.end());
  const auto index = static_cast<std::size_t>(std::round(double(values.size() - 1) * p));
  return values[std::min(index, values.size() - 1)];
}

const std::vector<Time>& HabitAdvisor::activity() const {
  if (_activity) return *_activity;
  // A time after now (a clock set back, entries stamped before a clock change)
  // is not activity: it would pass for a past day.
  std::vector<Time> times;
  for (const auto& entry : _history)
    if (_within(entry->at, 30) && entry->at <= _now && _mine(*entry) && isActivityKind(entry->kind))
      times.push_back(entry->at);
  for (const AlertAnswer& a : _data.answers) {
    // The user was present when answering, not when the alert appeared, so the seconds taken to
    // answer are added.
    const Time answered = a.t + seconds(a.s);
    if (_within(a.t, 30) && answered <= _now) times.push_back(answered);
  }
  for (const Time& t : _data.opens)
    if (_within(t, 30) && t <= _now) times.push_back(t);
  std::sort(times.begin(), times.end());
  _activity = std::move(times);
  return *_activity;
}

const std::vector<HabitAdvisor::Day>& HabitAdvisor::days() const {
  if (_days) return *_days;
  const QDate today = _now.date();
  std::map<QDate, Day> byDate;
  for (const Time& t : activity()) {
    const auto [date, minute] = _local.at(t);
    if (date == today) continue;  // not over yet
    // The first moment of a date sets both ends of its day; later ones can only widen it.
    const auto [it, added] = byDate.try_emplace(date, minute, minute);
    if (!added) {
      it->second.first = std::min(it->second.first, minute);
      it->second.second = std::max(it->second.second, minute);
    }
  }
  std::vector<Day> days;
  days.reserve(byDate.size());
  for (const auto& [date, day] : byDate) days.push_back(day);
  _days = std::move(days);
  return *_days;
}

std::optional<HabitAdvisor::Day> HabitAdvisor::usualDay() const {
  // Needs seven finished days and thirty moments before it names a span; this also keeps the lists
  // given to _pct from being empty.
  if (days().size() < 7 || activity().size() < 30) return std::nullopt;
  std::vector<std::int64_t> firsts, lasts;
  for (const Day& d : days()) {
    firsts.push_back(d.first);
    lasts.push_back(d.second);
  }
  // The 20th percentile of the starts and the 80th of the ends keep a few unusually early or late
  // days from stretching the span. With 10 days these are the third earliest start and the third
  // latest end.
  const auto start = int(_pct(firsts, 0.2));
  const auto end = int(_pct(lasts, 0.8));
  // In minutes: 9:00 to 12:30 is 210 and gives nothing, 9:00 to 13:00 is 240 and counts. An end
  // before the start is dropped here as well.
  if (end - start < 240) return std::nullopt;
  return Day{start, end};
}

QString HabitAdvisor::basis() const {
  const auto n = std::int64_t(_data.answers.size() + _data.spoken.size() + activity().size());
  // Asks for seven days like usualDay(), but not for its thirty moments, so this can say
  // "Learning" while no usual day is known yet.
  if (n > 0 && days().size() >= 7)
    return QStringLiteral("Learning from %1 things you did over %2 days.").arg(n).arg(days().size());
  QString text = QStringLiteral("Suggestions start after about a week of use");
  if (n > 0) text += QStringLiteral(" (so far: ") + plural(n, "thing") + QStringLiteral(" noticed)");
  return text + QLatin1Char('.');
}

QStringList HabitAdvisor::noticed() const {
  QStringList out;

  std::vector<std::int64_t> speeds;
  std::int64_t done = 0, snoozed = 0;
  for (const AlertAnswer& a : _data.answers) {
    if ((a.w != u"reminder" && a.w != u"event") || !_within(a.t, 30)) continue;
    speeds.push_back(a.s);
    // The comparison adds 1 or 0.
    done += a.h == u"done";
    snoozed += a.h == u"snooze";
  }
  if (speeds.size() >= 5) {
    const auto count = std::int64_t(speeds.size());
    // The median is raised to at least 1 so that instant answers are not worded as zero seconds.
    // Whatever was neither done nor snoozed counts as dismissed: 10 answers with 6 done and 3
    // snoozed leave 1.
    out << QStringLiteral("You usually answer alerts within %1. Of the last %2: %3 ticked off, %4 snoozed, %5 dismissed.")
               .arg(_dur(std::max<std::int64_t>(_pct(speeds, 0.5), 1)))
               .arg(count)
               .arg(done)
               .arg(snoozed)
               .arg(count - done - snoozed);
  }

  std::vector<std::int64_t> snoozes;
  for (const AlertAnswer& a : _data.answers)
    if (a.h == u"snooze" && a.z > 0 && _within(a.t, 60)) snoozes.push_back(a.z);
  if (snoozes.size() >= 3)
    out << QStringLiteral("When you snooze, it's usually for %1 minutes.").arg(_pct(snoozes, 0.5));

  if (const auto day = usualDay())
    out << QStringLiteral("You're usually around from %1 to %2.").arg(_hm(day->first), _hm(day->second));

  std::int64_t readOuts = 0, cut = 0;
  for (const Spoken& s : _data.spoken) {
    // Read-outs the user asked for are left out.
    if (s.asked || !_within(s.t, 14)) continue;
    ++readOuts;
    cut += s.cut;
  }
  if (readOuts > 0) {
    QString sentence = plural(readOuts, "read-out") + QStringLiteral(" here in the last two weeks");
    if (cut > 0) sentence += QStringLiteral("; you stopped %1 partway").arg(cut);
    out << sentence + QLatin1Char('.');
  }

  // Both sources go through the same count and get a sentence each, from five pop-ups on; one
  // closed within 5 seconds counts as quick.
  for (const auto& [source, label] : {std::pair{"phone", "phone notification"}, std::pair{"email", "email"}}) {
    std::int64_t count = 0, quick = 0;
    for (const AlertAnswer& a : _data.answers) {
      if (a.w != QLatin1String(source) || !_within(a.t, 14)) continue;
      ++count;
      quick += a.s <= 5;
    }
    if (count >= 5)
      out << QStringLiteral("You closed %1 of %2 %3 pop-ups within a few seconds.").arg(quick).arg(count).arg(label);
  }
  return out;
}

}  // namespace mp
