#pragma once

#include "ui/theme/theme.h"

class QLabel;
class QWidget;

namespace mp {

// A wrapping line in the theme's secondary text colour: sub-lines and hints.
QLabel* makeMutedLabel(const Theme& theme, double size, QWidget* parent);

}  // namespace mp
