/*
 * Turns the user's accent and a brightness into a complete set of colours and text styles.
 * buildTheme() takes fixed pairs for the neutral roles, derives the accent roles by changing
 * opacity, mixing or turning the hue, and then feeds the text colours into the type scale.
 * chooseBrightness() is separate and settles which brightness to ask for. The result is a plain
 * value; font family and measures keep the defaults declared in Theme.
 */
#include "ui/theme/theme.h"

#include "core/ports/system_color_scheme.h"
#include "core/settings/settings.h"

#include <QColor>

#include <algorithm>

namespace mp {

namespace {

constexpr Argb kBlack = 0xFF000000;
constexpr Argb kWhite = 0xFFFFFFFF;

// The accent turned about the colour wheel, at a lightness that reads on the
// theme's surfaces: a small stand-in for a tonal scheme.
Argb tone(Argb accent, int hueTurn, bool dark) {
  QColor c = QColor::fromRgba(accent).toHsl();
  // A grey has no hue and reports -1, hence the fixed 230; its saturation stays 0, so it remains
  // grey whatever the turn. Otherwise hue 320 turned by 60 gives 20, and the added 360 keeps a
  // negative turn from producing a negative hue.
  const int hue = c.hslHue() < 0 ? 230 : (c.hslHue() + hueTurn + 360) % 360;
  // Caps vivid accents at 160 of 255 and leaves duller ones as they are.
  const int saturation = std::min(c.hslSaturation(), 160);
  return QColor::fromHsl(hue, saturation, dark ? 175 : 95).rgba();
}

TypeScale typeScale(Argb text, Argb muted) {
  // Leaving out the last argument gives a line height of 0, meaning the font's own.
  auto s = [text](double size, int weight, double spacing, double line = 0) {
    return TextStyle{size, weight, spacing, line, text};
  };
  TypeScale t{
      .displayLarge = s(48, 800, -1.2),
      .displayMedium = s(40, 800, -1.0),
      .displaySmall = s(32, 800, -0.8),
      .headlineLarge = s(28, 800, -0.6),
      .headlineMedium = s(25, 800, -0.5),
      .headlineSmall = s(22, 700, -0.4),
      .titleLarge = s(19, 700, -0.3),
      .titleMedium = s(16, 600, -0.1),
      .titleSmall = s(14, 600, 0),
      .bodyLarge = s(15, 400, 0, 1.45),
      .bodyMedium = s(14, 400, 0, 1.4),
      .bodySmall = s(12.5, 400, 0, 1.35),
      .labelLarge = s(14, 600, 0),
      .labelMedium = s(12.5, 600, 0),
      .labelSmall = s(11, 600, 0.3),
  };
  t.bodySmall.color = muted;
  return t;
}

}  // namespace

Theme buildTheme(const Settings& settings, Brightness brightness) {
  // Drawn opaque whatever is stored: a transparent accent would hide every primary element.
  const Argb accent = static_cast<Argb>(settings.accent) | 0xFF000000u;
  const bool dark = brightness == Brightness::dark;
  auto pick = [dark](Argb d, Argb l) { return dark ? d : l; };

  // Zeroed first, so a role left unset would be fully transparent instead of undefined.
  ThemeColors c{};
  c.background = pick(0xFF0C0E13, 0xFFF4F5F9);
  c.surface = pick(0xFF151821, 0xFFFFFFFF);
  c.fill = pick(0xFF1C202C, 0xFFEEF0F5);
  c.surfaceHigh = pick(0xFF242A3A, 0xFFE5E8F0);
  c.surfaceHighest = pick(0xFF2B3143, 0xFFDDE1EA);
  c.outline = pick(0xFF3A4154, 0xFFC9CEDA);
  c.hairline = pick(0xFF262B39, 0xFFE1E4EC);
  c.text = pick(0xFFE8EAF2, 0xFF12141C);
  c.muted = pick(0xFF9AA1B5, 0xFF5B6276);
  c.error = 0xFFFF5C6C;
  c.primary = accent;
  c.onPrimary = onColor(accent);
  // Translucent, so it tints whatever lies under it: 0.22 gives an alpha of 56.
  c.primaryContainer = withOpacity(accent, dark ? 0.22 : 0.16);
  // Moves away from the theme's background, towards white on dark and black on light, to stay
  // readable.
  c.onPrimaryContainer = mix(accent, dark ? kWhite : kBlack, 0.35);
  c.secondaryContainer = withOpacity(accent, dark ? 0.20 : 0.14);
  c.secondary = tone(accent, 0, dark);
  // Needs secondary to be set already, as onTertiary below needs tertiary.
  c.onSecondary = onColor(c.secondary);
  c.tertiary = tone(accent, 60, dark);
  c.onTertiary = onColor(c.tertiary);
  c.selectedFill = withOpacity(accent, dark ? 0.24 : 0.16);
  c.segmentSelectedText = dark ? c.text : mix(accent, kBlack, 0.45);
  c.chipCheck = dark ? c.text : mix(accent, kBlack, 0.40);
  c.outlinedButtonBorder = pick(0xFF353B4D, 0xFFD3D8E3);
  c.menu = pick(0xFF1E2230, 0xFFFFFFFF);
  // Snack bars and tooltips are inverted: light on the dark theme, dark on the light one.
  c.snackBackground = pick(0xFFE8EAF2, 0xFF1B1F2A);
  c.snackText = pick(0xFF12141C, 0xFFFFFFFF);
  // The dark theme's snack bar is light, so there the accent is darkened to stand out.
  c.snackAction = dark ? mix(accent, kBlack, 0.35) : accent;
  c.tooltipBackground = c.snackBackground;
  c.tooltipText = c.snackText;
  c.switchThumbOff = pick(0xFF8A91A6, 0xFFFFFFFF);
  c.switchTrackOff = pick(0xFF2B3143, 0xFFD5DAE4);

  Theme theme;
  theme.brightness = brightness;
  theme.colors = c;
  theme.text = typeScale(c.text, c.muted);
  return theme;
}

Brightness chooseBrightness(ThemeMode themeMode, const SystemColorScheme* system) {
  if (themeMode == ThemeMode::light) return Brightness::light;
  if (themeMode == ThemeMode::system) {
    // A null system becomes an empty optional, so one fallback covers both cases.
    const std::optional<bool> dark = system ? system->prefersDark() : std::nullopt;
    return dark.value_or(false) ? Brightness::dark : Brightness::light;
  }
  return Brightness::dark;
}

}  // namespace mp
