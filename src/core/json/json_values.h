#pragma once

#include "core/json/json.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace mp {

// Tolerant readers for values that any writer may have produced.

// A value as text: a string as it is, null as "", anything else as its compact
// JSON text (5, 1.5, true).
QString jsonTextForm(const Json& value);

// A number as a whole number, a fraction cut toward zero; nullopt for a value
// that is not a number or does not fit in 64 bits.
std::optional<std::int64_t> jsonWholeNumber(const Json& value);

}  // namespace mp
