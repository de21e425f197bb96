#include "core/quickadd/quick_parse.h"

#include "core/time/clock.h"

#include <QRegularExpression>

#include <array>
#include <limits>
#include <optional>

namespace mp {

namespace {

using RE = QRegularExpression;

// Word boundaries and white space in the Unicode sense (an accented letter is a
// word character); digits stay ASCII so the numbers always parse.
constexpr auto kOptions = RE::UseUnicodePropertiesOption;
constexpr auto kNoCase = RE::UseUnicodePropertiesOption | RE::CaseInsensitiveOption;

const RE& markPattern() {
  static const RE re(QStringLiteral(R"(\s(!{1,3})$)"), kOptions);
  return re;
}

const RE& todayPattern() {
  static const RE re(QStringLiteral(R"(\btoday\b)"), kNoCase);
  return re;
}

const RE& tomorrowPattern() {
  static const RE re(QStringLiteral(R"(\btomorrow\b|\btmrw\b)"), kNoCase);
  return re;
}

// Monday first, as the weekday numbers 1 … 7.
const std::array<RE, 7>& weekdayPatterns() {
  static const std::array<RE, 7> res = [] {
    static constexpr std::array<const char*, 7> names{"monday", "tuesday",  "wednesday", "thursday",
                                                      "friday", "saturday", "sunday"};
    std::array<RE, 7> out;
    for (std::size_t i = 0; i < names.size(); ++i) {
      const QString name = QString::fromLatin1(names[i]);
      out[i] = RE(QStringLiteral(R"(\b(on )?(%1|%2)\b)").arg(name, name.left(3)), kNoCase);
    }
    return out;
  }();
  return res;
}

// "hour" and "minute" are accepted beside the listed plurals: "in 1 hour" is
// what people type.
const RE& relativePattern() {
  static const RE re(QStringLiteral(R"(\bin ([0-9]+) ?(min|mins|minute|minutes|m|h|hr|hrs|hour|hours)\b)"), kNoCase);
  return re;
}

const RE& clockPattern() {
  static const RE re(QStringLiteral(R"(\b(at )?([0-9]{1,2})(?::([0-9]{2}))? ?(am|pm)?\b)"), kNoCase);
  return re;
}

void cut(QString& line, const QRegularExpressionMatch& m) { line.remove(m.capturedStart(), m.capturedLength()); }

// now + amount units, or none when the amount or the result leaves the range of times.
std::optional<Time> relativeDue(Time now, const QString& digits, bool hoursUnit) {
  bool ok = false;
  const qlonglong amount = digits.toLongLong(&ok);
  const std::int64_t unitUs = hoursUnit ? 3'600'000'000LL : 60'000'000LL;
  if (!ok || amount > std::numeric_limits<std::int64_t>::max() / unitUs) return std::nullopt;
  const std::int64_t offsetUs = amount * unitUs;
  if (offsetUs > std::numeric_limits<std::int64_t>::max() - now.us()) return std::nullopt;
  const Time due = now + Duration(offsetUs);
  if (!Time::msInRange(due.ms())) return std::nullopt;
  return due;
}

// The day's date at hour:minute, carrying hours past 23 into the next days.
Time atClock(const QDate& day, int hour, int minute) {
  const int total = hour * 60 + minute;
  return Time::fromLocal(day.addDays(total / 1440), QTime(total % 1440 / 60, total % 60));
}

ItemKind kindOf(const QString& title) {
  const QString lower = title.toLower();
  const auto starts = [&](const char* s) { return lower.startsWith(QLatin1String(s)); };
  const auto has = [&](const char* s) { return lower.contains(QLatin1String(s)); };
  if (starts("follow up") || starts("followup") || starts("call back") || starts("chase ")) return ItemKind::followup;
  if (starts("warranty") || has(" warranty")) return ItemKind::warranty;
  if (starts("pay ") || has(" bill")) return ItemKind::bill;
  if (starts("renew")) return ItemKind::renewal;
  return ItemKind::task;
}

}  // namespace

Reminder quickParse(const QString& text) {
  const Time now = mp::now();
  const QDate today = now.date();
  QString line = text.trimmed();

  // 1. Importance mark at the very end.
  Priority priority = Priority::none;
  if (const auto m = markPattern().match(line); m.hasMatch()) {
    static constexpr std::array<Priority, 3> byCount{Priority::medium, Priority::high, Priority::urgent};
    priority = byCount[m.capturedLength(1) - 1];
    line.truncate(m.capturedStart());
  }

  // 2. Day word: today, tomorrow, or the first weekday named.
  std::optional<QDate> day;
  if (todayPattern().match(line).hasMatch()) {
    day = today;
    line.remove(todayPattern());
  } else if (tomorrowPattern().match(line).hasMatch()) {
    day = today.addDays(1);
    line.remove(tomorrowPattern());
  } else {
    const auto& weekdays = weekdayPatterns();
    for (int w = 1; w <= 7; ++w) {
      const RE& re = weekdays[w - 1];
      if (!re.match(line).hasMatch()) continue;
      int ahead = ((w - today.dayOfWeek()) % 7 + 7) % 7;
      if (ahead == 0) ahead = 7;
      day = today.addDays(ahead);
      line.remove(re);
      break;
    }
  }

  // 3. Relative time; 4. otherwise a clock time.
  std::optional<Time> due;
  if (const auto m = relativePattern().match(line); m.hasMatch()) {
    due = relativeDue(now, m.captured(1), m.captured(2).startsWith(QLatin1Char('h'), Qt::CaseInsensitive));
    cut(line, m);
  } else {
    std::optional<int> hour;
    int minute = 0;
    for (auto it = clockPattern().globalMatch(line); it.hasNext();) {
      const auto m = it.next();
      const bool hasAt = m.capturedLength(1) > 0;
      const bool hasMinutes = m.capturedLength(3) > 0;
      const QString half = m.captured(4).toLower();
      if (!hasAt && !hasMinutes && half.isEmpty()) continue;
      hour = m.captured(2).toInt();
      minute = hasMinutes ? m.captured(3).toInt() : 0;
      if (half == u"pm" && *hour < 12) *hour += 12;
      if (half == u"am" && *hour == 12) hour = 0;
      cut(line, m);
      break;
    }
    if (day || hour) {
      due = atClock(day.value_or(today), hour.value_or(9), minute);
      if (!day && *due < now) *due += seconds(86400);
    }
  }

  // 5. Title; 6. kind; 7. a line of nothing but recognised words keeps all of it.
  QString title = line.simplified();
  ItemKind kind = kindOf(title);
  if (title.isEmpty()) {
    title = text.trimmed();
    kind = ItemKind::task;
  }
  return Reminder{
      .title = title,
      .due = due,
      .listId = ItemKindX::defaultList(kind),
      .priority = priority,
      .kind = kind,
  };
}

}  // namespace mp
