#pragma once

#include "core/alerts/planned_alert.h"

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace mp {

// The id of an alert's toast: the same for the same key in every run
// (FNV-1a of the key's UTF-8, a non-negative 31-bit number).
quint32 toastId(const QString& alertKey);

// "Now", "In 45 min", "In 1.5 h", followed by " · " and the subtitle when it has one.
QString toastBody(const PlannedAlert& alert);

// The two snooze lengths offered with an alert, in minutes, from the presets.
std::array<std::int64_t, 2> snoozeChoices(const std::vector<std::int64_t>& presets);

}  // namespace mp
