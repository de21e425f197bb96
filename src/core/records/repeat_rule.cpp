/*
 * Reads a repeat rule from a JSON tree or its text, lists its fields for writing, and puts it into
 * words. Both readers start from a rule that does not repeat, with interval 1, and both keep
 * weekdays in stored order without duplicates. That order is not sorted in the rule itself;
 * describe sorts a copy for display.
 */
#include "core/records/repeat_rule.h"

#include "core/json/json_read.h"
#include "core/json/json_write.h"
#include "core/json/plain_fields.h"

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
  // Reached for none, which describe answers before it asks for words.
  return {"", ""};
}

}  // namespace

QString RepeatRule::describe() const {
  if (freq == RepeatFreq::none) return QStringLiteral("Does not repeat");
  const FreqWords words = wordsFor(freq);
  // An interval of 1, and also 0 or less, uses the single word: weekly with 1 gives "Weekly", with
  // 2 "Every 2 weeks".
  QString text = interval < 2 ? QString::fromLatin1(words.singular)
                              : QStringLiteral("Every %1 %2").arg(interval).arg(QLatin1String(words.plural));
  if (freq == RepeatFreq::weekly && !weekdays.isEmpty()) {
    static constexpr const char* kDayNames[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    // Sorted as a copy, since the rule's own order is stored and compared: 4, 2 reads "Tue, Thu"
    // while weekdays stays 4, 2.
    QList<int> days = weekdays;
    std::sort(days.begin(), days.end());
    QStringList names;
    // A day outside 1 to 7 would index past the names, so it is passed over. If no day is left, "
    // on " is not added either.
    for (int day : days)
      if (day >= 1 && day <= 7) names.append(QLatin1String(kDayNames[day - 1]));
    if (!names.isEmpty()) text += QStringLiteral(" on ") + names.join(QStringLiteral(", "));
  }
  return text;
}

RepeatRule RepeatRule::fromJson(const Json& json) {
  // Must come before requireObject, as null is not an object.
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
  // insert reports whether the day is new, so 3, 1, 3 is kept as 3, 1.
  for (int day : readIntegerList<int>(json, "weekdays"))
    if (seen.insert(day).second) rule.weekdays.append(day);
  return rule;
}

std::optional<RepeatRule> RepeatRule::fromPlainText(std::string_view text) {
  RepeatRule rule;
  const bool plain = scanNestedPlainObject(text, [&](std::string_view key, const PlainValue& v) {
    const bool null = v.kind == PlainValue::Kind::null;
    if (key == "freq") {
      // An enum value does not end the scan; none is the fallback.
      rule.freq = plain_fields::enumOr(v, RepeatFreq::none);
      return true;
    }
    if (key == "interval") {
      rule.interval = 1;
      return null || plain_fields::integer(v, rule.interval);
    }
    if (key == "weekdays") {
      rule.weekdays.clear();
      return null || plain_fields::distinctIntegerList(v, rule.weekdays);
    }
    if (key == "until") {
      // Reset first, so a null after an earlier date leaves the rule without an end.
      rule.until.reset();
      return null || plain_fields::time(v, rule.until.emplace());
    }
    if (key == "count") {
      rule.count.reset();
      return null || plain_fields::integer(v, rule.count.emplace());
    }
    return true;
  });
  if (!plain) return std::nullopt;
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

// 5 matches the number of fields in writeFields.
Json RepeatRule::toJson() const { return jsonObjectOf(*this, 5); }

}  // namespace mp
