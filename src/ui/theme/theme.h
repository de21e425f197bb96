#pragma once

#include "core/settings/settings_enums.h"
#include "ui/theme/argb.h"

#include <QString>

#include <optional>

namespace mp {

struct Settings;
class SystemColorScheme;

enum class Brightness { light, dark };

// One text style of the type scale; a line height of 0 leaves the font's own.
struct TextStyle {
  double size = 14;
  int weight = 400;
  double letterSpacing = 0;
  double lineHeight = 0;
  Argb color = 0;
};

struct TypeScale {
  TextStyle displayLarge, displayMedium, displaySmall;
  TextStyle headlineLarge, headlineMedium, headlineSmall;
  TextStyle titleLarge, titleMedium, titleSmall;
  TextStyle bodyLarge, bodyMedium, bodySmall;
  TextStyle labelLarge, labelMedium, labelSmall;
};

// The colour roles every view reads.
struct ThemeColors {
  Argb background, surface, fill, surfaceHigh, surfaceHighest;
  Argb outline, hairline, text, muted, error;
  Argb primary, onPrimary, primaryContainer, onPrimaryContainer, secondaryContainer;
  Argb secondary, onSecondary, tertiary, onTertiary;
  // Accent at 24 % (dark) or 16 % (light): selected segments, chips, navigation indicators.
  Argb selectedFill;
  Argb segmentSelectedText, chipCheck;
  Argb outlinedButtonBorder;
  Argb menu;
  Argb snackBackground, snackText, snackAction;
  Argb tooltipBackground, tooltipText;
  Argb switchThumbOff, switchTrackOff;
};

// Corner radii and fixed sizes of the components, in logical pixels.
struct ThemeMeasures {
  double cardRadius = 16, fieldRadius = 12, buttonRadius = 12, textButtonRadius = 10, iconButtonRadius = 12;
  double segmentRadius = 12, chipRadius = 10, dialogRadius = 22, sheetRadius = 24, menuRadius = 14;
  double snackRadius = 12, tooltipRadius = 8, indicatorRadius = 14, fabRadius = 18, checkRadius = 5;
  double listTileRadius = 12, focusBorder = 1.6, checkBorder = 1.6;
  double iconSize = 22, navigationIconSize = 24, navigationBarHeight = 66;
  int tooltipDelayMs = 500;
};

// The complete look for one brightness: plain values that snapshots may read.
struct Theme {
  Brightness brightness = Brightness::dark;
  QString fontFamily = QStringLiteral("Inter");
  ThemeColors colors{};
  TypeScale text;
  ThemeMeasures measures;

  bool dark() const { return brightness == Brightness::dark; }
};

// The light or the dark theme around the user's accent.
Theme buildTheme(const Settings& settings, Brightness brightness);
// "light" is light, "system" the desktop's preference (light when it states
// none or there is no desktop to ask), anything else dark.
Brightness chooseBrightness(ThemeMode themeMode, const SystemColorScheme* system);

}  // namespace mp
