#pragma once

#include "ui/theme/argb.h"

namespace mp {

// The state colours of the Devices page: online and done, waiting timers and
// refusals, failures.
inline constexpr Argb kDevicesGreen = 0xFF3DD68C;
inline constexpr Argb kDevicesAmber = 0xFFFFB547;
inline constexpr Argb kDevicesRed = 0xFFFF5C6C;
// The same as text on a light page.
inline constexpr Argb kDevicesGreenOnLight = 0xFF16874B;
inline constexpr Argb kDevicesAmberOnLight = 0xFFA8650A;
inline constexpr Argb kDevicesRedOnLight = 0xFFD0293C;

}  // namespace mp
