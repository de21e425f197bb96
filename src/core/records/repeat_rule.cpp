#include "core/records/repeat_rule.h"

#include "core/json/json_read.h"
#include "core/json/json_write.h"

#include <algorithm>
#include <unordered_set>

namespace mp {

namespace {

struct FreqWords {
  const char* singular;
  const char* plural;
};

FreqWords wordsFor(RepeatFreq freq) {
  switch (freq) {
    case RepeatFreq::hourly: return {"Hourly", "hours"};
    case RepeatFreq::daily: return {"Daily", "days"};
    case RepeatFreq::weekdays: return {"Weekdays", "Weekdays"};
    case RepeatFreq::weekly: return {"Weekly", "weeks"};
    case RepeatFreq::monthly: return {"Monthly", "months"};
    case RepeatFreq::yearly: return {"Yearly", "years"};
    case RepeatFreq::none: break;
  }
  return {"", ""};
}

}  // namespace

QString RepeatRule::describe() const {
  if (freq == RepeatFreq::none) return QStringLiteral("Does not repeat");
  const FreqWords words = wordsFor(freq);
  QString text = interval < 2 ? QString::fromLatin1(words.singular)
                              : QStringLiteral("Every %1 %2").arg(interval).arg(QLatin1String(words.plural));
  if (freq == RepeatFreq::weekly && !weekdays.isEmpty()) {
    static constexpr const char* kDayNames[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    QList<int> days = weekdays;
    std::sort(days.begin(), days.end());
    QStringList names;
    for (int day : days)
      if (day >= 1 && day <= 7) names.append(QLatin1String(kDayNames[day - 1]));
    if (!names.isEmpty()) text += QStringLiteral(" on ") + names.join(QStringLiteral(", "));
  }
  return text;
}

RepeatRule RepeatRule::fromJson(const Json& json) {
  if (json.is_null()) return {};
  requireObject(json, "repeat");
  RepeatRule rule{
      .freq = readEnum(json, "freq", RepeatFreq::none),
      .interval = readInteger(json, "interval", 1),
      .weekdays = {},
      .until = readOptionalTime(json, "until"),
      .count = readOptionalInteger<int>(json, "count"),
  };
  std::unordered_set<int> seen;
  for (int day : readIntegerList<int>(json, "weekdays"))
    if (seen.insert(day).second) rule.weekdays.append(day);
  return rule;
}

template <class Fields>
void RepeatRule::writeFields(Fields& fields) const {
  fields.field("freq", freq)
      .field("interval", interval)
      .field("weekdays", weekdays)
      .field("until", until)
      .field("count", count);
}

template void RepeatRule::writeFields(JsonObjectWriter&) const;
template void RepeatRule::writeFields(CompactObjectWriter&) const;

Json RepeatRule::toJson() const { return jsonObjectOf(*this, 5); }

}  // namespace mp
