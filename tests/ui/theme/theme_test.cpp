#include "ui/theme/theme.h"

#include "core/ports/system_color_scheme.h"
#include "core/settings/settings.h"
#include "ui/theme/theme_style.h"

#include <gtest/gtest.h>

namespace mp {
namespace {

Settings withAccent(std::int64_t accent) {
  Settings s;
  s.accent = accent;
  return s;
}

TEST(Theme, OnPrimaryFollowsTheAccentsLightness) {
  struct Case { std::int64_t accent; Argb onPrimary; };
  for (const Case& c : {Case{0xFFFFD54F, 0xFF0B0D12}, Case{0xFF3F51B5, 0xFFFFFFFF}, Case{0xFF6C8CFF, 0xFFFFFFFF}}) {
    for (Brightness b : {Brightness::light, Brightness::dark}) {
      const Theme t = buildTheme(withAccent(c.accent), b);
      EXPECT_EQ(t.colors.primary, static_cast<Argb>(c.accent));
      EXPECT_EQ(t.colors.onPrimary, c.onPrimary) << std::hex << c.accent;
    }
  }
}

TEST(Theme, PaletteColumnsByBrightness) {
  const Theme light = buildTheme(Settings{}, Brightness::light);
  const Theme dark = buildTheme(Settings{}, Brightness::dark);
  EXPECT_FALSE(light.dark());
  EXPECT_TRUE(dark.dark());
  EXPECT_EQ(light.colors.background, 0xFFF4F5F9u);
  EXPECT_EQ(dark.colors.background, 0xFF0C0E13u);
  EXPECT_EQ(light.colors.surface, 0xFFFFFFFFu);
  EXPECT_EQ(dark.colors.hairline, 0xFF262B39u);
  // Inverted snack bars: light on dark, dark on light.
  EXPECT_EQ(dark.colors.snackBackground, 0xFFE8EAF2u);
  EXPECT_EQ(light.colors.snackBackground, 0xFF1B1F2Au);
  EXPECT_EQ(alphaOf(light.colors.primaryContainer), 41);  // 16 %
  EXPECT_EQ(alphaOf(dark.colors.primaryContainer), 56);   // 22 %
  EXPECT_EQ(dark.text.headlineLarge.size, 28);
  EXPECT_EQ(dark.text.bodySmall.color, dark.colors.muted);
  EXPECT_EQ(light.fontFamily, "Inter");
}

TEST(Theme, TransparentAccentIsDrawnOpaqueAndStoredAsIs) {
  Settings s = withAccent(0x006C8CFF);
  const Theme t = buildTheme(s, Brightness::dark);
  EXPECT_EQ(t.colors.primary, 0xFF6C8CFFu);
  EXPECT_EQ(s.accent, 0x006C8CFF);
}

class FixedScheme : public SystemColorScheme {
 public:
  explicit FixedScheme(std::optional<bool> dark) : _dark(dark) {}
  std::optional<bool> prefersDark() const override { return _dark; }

 private:
  std::optional<bool> _dark;
};

TEST(Theme, ModeChoosesBrightness) {
  const FixedScheme darkDesktop(true), lightDesktop(false), silentDesktop(std::nullopt);
  EXPECT_EQ(chooseBrightness(ThemeMode::light, &darkDesktop), Brightness::light);
  EXPECT_EQ(chooseBrightness(ThemeMode::system, &darkDesktop), Brightness::dark);
  EXPECT_EQ(chooseBrightness(ThemeMode::system, &lightDesktop), Brightness::light);
  EXPECT_EQ(chooseBrightness(ThemeMode::system, &silentDesktop), Brightness::light);
  EXPECT_EQ(chooseBrightness(ThemeMode::system, nullptr), Brightness::light);
  EXPECT_EQ(chooseBrightness(ThemeMode::dark, &lightDesktop), Brightness::dark);
}

TEST(ThemeStyle, PaletteAndStyleSheetFromOneTheme) {
  const Theme t = buildTheme(withAccent(0xFFFFD54F), Brightness::light);
  const ThemeStyle style = themeStyle(t);
  EXPECT_EQ(style.palette.color(QPalette::Highlight).rgba(), 0xFFFFD54Fu);
  EXPECT_EQ(style.palette.color(QPalette::HighlightedText).rgba(), 0xFF0B0D12u);
  EXPECT_EQ(style.palette.color(QPalette::Window).rgba(), 0xFFF4F5F9u);
  EXPECT_TRUE(style.styleSheet.contains(cssColor(t.colors.menu)));
  EXPECT_EQ(cssColor(0x80FF0000), "rgba(255,0,0,0.502)");
}

}  // namespace
}  // namespace mp
