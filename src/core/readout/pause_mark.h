#pragma once

#include <QChar>

namespace mp {

// U+2063 (invisible separator): where a spoken text pauses between items. The
// system voice waits there, the synthesising voices split their chunks there.
inline constexpr QChar kPauseMark{0x2063};

}  // namespace mp
