#pragma once

#include "ui/theme/argb.h"

#include <array>

namespace mp {

// The eight colours offered for reminder lists and reminders and given to
// calendars, in the order the pickers show them.
inline constexpr std::array<Argb, 8> kItemPalette{0xFF6C8CFF, 0xFF22C3E6, 0xFF3DD68C, 0xFFFFB547,
                                                  0xFFFF6B8B, 0xFFB383FF, 0xFFFF8A4C, 0xFF94A3B8};

}  // namespace mp
