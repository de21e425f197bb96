#pragma once

#include "core/enum_names.h"
#include "core/json/json.h"
#include "core/time/time.h"

#include <QList>
#include <QString>

#include <optional>
#include <string_view>

namespace mp {

enum class RepeatFreq { none, hourly, daily, weekdays, weekly, monthly, yearly };

template <>
struct EnumNames<RepeatFreq> {
  static constexpr std::string_view type = "RepeatFreq";
  static constexpr std::array<std::string_view, 7> names{"none",   "hourly",  "daily", "weekdays",
                                                         "weekly", "monthly", "yearly"};
};

// How a reminder or event repeats. Each item owns its rule.
struct RepeatRule {
  RepeatFreq freq = RepeatFreq::none;
  // Every n units of freq.
  int interval = 1;
  // Days of a weekly rule, 1 = Monday … 7 = Sunday, in insertion order without duplicates.
  QList<int> weekdays;
  // Last day of the repetition.
  std::optional<Time> until;
  // Number of occurrences.
  std::optional<int> count;

  // The words shown under a reminder or routine: "Every 2 weeks on Tue".
  QString describe() const;

  // A missing or null value reads as the rule that does not repeat.
  static RepeatRule fromJson(const Json& json);
  // The same rule read straight from its object's text, for the common shape
  // (see scanNestedPlainObject); nullopt leaves it to fromJson.
  static std::optional<RepeatRule> fromPlainText(std::string_view text);
  // Lists the stored fields in order, for both the JSON tree and its compact text.
  template <class Fields>
  void writeFields(Fields& fields) const;
  Json toJson() const;

  bool operator==(const RepeatRule&) const = default;
};

}  // namespace mp
