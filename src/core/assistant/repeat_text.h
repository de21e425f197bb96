#pragma once

#include "core/records/repeat_rule.h"

#include <QDate>
#include <QString>

#include <optional>

namespace mp {

// A repeat the assistant names: "daily", "every day", "weekdays", "monthly" or
// "weekly" with day names ("weekly:mon,wed"); none for anything else.
std::optional<RepeatRule> parseRepeat(const std::optional<QString>& text);

// Whether an occurrence may fall on `day` under the rule's weekday choice.
bool _fits(const RepeatRule& rule, const QDate& day);

}  // namespace mp
