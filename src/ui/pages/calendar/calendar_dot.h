#pragma once

#include "ui/theme/argb.h"

#include <QIcon>

namespace mp {

// A filled circle in a calendar's colour, `size` across.
QIcon calendarDotIcon(Argb color, int size);

}  // namespace mp
