#pragma once

#include "ui/theme/theme.h"

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

class QApplication;

namespace mp {

// What Qt needs to draw a theme: the palette and the style sheet, made together.
struct ThemeStyle {
  QPalette palette;
  QString styleSheet;
};

ThemeStyle themeStyle(const Theme& theme);
// Sets the palette, the style sheet and the default font on the application.
void applyTheme(QApplication& app, const Theme& theme);

inline QColor qcolor(Argb c) { return QColor::fromRgba(c); }
// The colour in style-sheet form, "rgba(r,g,b,a)".
QString cssColor(Argb c);
// A text size in style-sheet form, "font-size: …pt;": in points, as themeFont
// sets them, since Qt drops a size in pixels that is not whole.
QString cssFontSize(double px);
// The theme's font family at the style's size (fractional sizes kept), weight and spacing.
QFont themeFont(const Theme& theme, const TextStyle& style);
// The same family at a size and weight that the type scale does not name.
QFont themeFont(const Theme& theme, double size, int weight);

}  // namespace mp
