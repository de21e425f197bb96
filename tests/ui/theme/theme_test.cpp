/*
 * Builds themes from settings and a brightness and checks them on two levels: the colour and text
 * values in the Theme, and the pixels Qt widgets draw once that theme is applied. Colours are
 * written as 0xAARRGGBB. The pixel tests apply the theme to the whole application, so they clear
 * the style sheet at their end to keep it from later tests in the same process.
 */
#include "ui/theme/theme.h"

#include "core/ports/system_color_scheme.h"
#include "core/settings/settings.h"
#include "ui/theme/theme_style.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QPushButton>

#include <cstdlib>
#include <string_view>

#include <gtest/gtest.h>

namespace mp {
namespace {

// Default settings apart from the accent. The accent is 64 bits wide, so an opaque colour such as
// 0xFFFFD54F stays a positive number.
Settings withAccent(std::int64_t accent) {
  Settings s;
  s.accent = accent;
  return s;
}

// The text colour on the accent depends on the accent alone, not on the theme's brightness: the
// light yellow gets near-black text, while the indigo and the mid blue get white in both themes.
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
  // The shares are rounded to the nearest step of 255: 0.16 * 255 = 40.8 gives 41, and 0.22 * 255
  // = 56.1 gives 56.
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
  // The opaque alpha goes into the theme only; the stored setting must keep its zero alpha bits.
  EXPECT_EQ(s.accent, 0x006C8CFF);
}

// Stands in for the desktop's preference with one of three answers; nullopt is a desktop that
// states none.
class FixedScheme : public SystemColorScheme {
 public:
  explicit FixedScheme(std::optional<bool> dark) : _dark(dark) {}
  std::optional<bool> prefersDark() const override { return _dark; }

 private:
  std::optional<bool> _dark;
};

// An explicit mode overrides the desktop. In system mode both a desktop without a preference and a
// null scheme pointer fall back to light, so callers may pass null.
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
  // Alpha comes first in the number but last in the CSS text, as a fraction with three decimals:
  // 0x80 is 128, and 128 / 255 = 0.502.
  EXPECT_EQ(cssColor(0x80FF0000), "rgba(255,0,0,0.502)");
}

// A combo box draws its arrow inside its rounded field: no block of another
// colour at its right end, nothing outside its rounded corners.
TEST(ThemeStyle, AComboBoxArrowSitsInsideItsRoundedField) {
  for (const Brightness b : {Brightness::light, Brightness::dark}) {
    SCOPED_TRACE(b == Brightness::dark ? "dark" : "light");
    const Theme theme = buildTheme(Settings{}, b);
    applyTheme(*qApp, theme);
    QWidget back;
    // Makes the parent paint the window colour behind the box, which the corner checks below
    // compare against.
    back.setAutoFillBackground(true);
    back.resize(190, 60);
    auto* box = new QComboBox(&back);
    box->addItems({"As the level says", "1 word"});
    box->setGeometry(20, 10, 150, 40);
    box->setFocusPolicy(Qt::NoFocus);  // its focus border is not what this looks at
    back.show();
    QApplication::processEvents();
    // The checks use widget coordinates as pixel positions, which holds at a device pixel ratio of
    // 1.
    const QImage image = back.grab().toImage();
    const QColor fill = qcolor(theme.colors.fill);
    const QColor outside = qcolor(theme.colors.background);
    // The box spans x 20 to 169 and y 10 to 49, with its centre at y 29. The first loop below
    // therefore samples x = 151 at y = 14, 21, 37 and 45.
    const QRect field = box->geometry();
    // Down the field's right part, clear of the border and the arrow: the fill.
    for (const int y : {field.top() + 4, field.center().y() - 8, field.center().y() + 8, field.bottom() - 4})
      EXPECT_EQ(image.pixelColor(field.right() - 18, y).rgb(), fill.rgb()) << y;
    // Nearer the right edge, at x = 166, only the middle heights are sampled, since the rounded
    // corners cut into the field above and below.
    for (const int y : {field.center().y() - 8, field.center().y() + 8})
      EXPECT_EQ(image.pixelColor(field.right() - 3, y).rgb(), fill.rgb()) << y;
    // Just outside the rounded top-right and bottom-right corners: the background.
    EXPECT_EQ(image.pixelColor(field.right() - 1, field.top() + 1).rgb(), outside.rgb());
    EXPECT_EQ(image.pixelColor(field.right() - 1, field.bottom() - 1).rgb(), outside.rgb());
    // The arrow is drawn, in the muted ink.
    bool arrow = false;
    // Scans the centre row from x = 149 to 164 and stops at the first pixel that is not the fill.
    for (int x = field.right() - 20; x < field.right() - 4 && !arrow; ++x)
      arrow = image.pixelColor(x, field.center().y()).rgb() != fill.rgb();
    EXPECT_TRUE(arrow);
  }
  qApp->setStyleSheet(QString());
}

// Every kind of button looks disabled when it is: its label loses its colour
// (and a tonal button its fill), so a choice that cannot be made never looks
// as if it could.
TEST(ThemeStyle, EveryButtonKindLooksDisabledWhenItIs) {
  for (const Brightness b : {Brightness::light, Brightness::dark}) {
    SCOPED_TRACE(b == Brightness::dark ? "dark" : "light");
    const Theme theme = buildTheme(Settings{}, b);
    applyTheme(*qApp, theme);
    for (const char* kind : {"", "tonal", "outlined", "text"}) {
      SCOPED_TRACE(kind);
      // Builds a new button for each picture, so that the enabled state is the only difference
      // between the two.
      auto looks = [&](bool enabled) {
        QWidget back;
        back.setAutoFillBackground(true);
        back.resize(140, 60);
        auto* button = new QPushButton(QStringLiteral("MMMMMMMM"), &back);
        // Set before the button is shown, because style sheet rules on a property are not
        // re-evaluated by themselves when it changes later. The empty kind leaves the property
        // unset and so tests the default button.
        if (*kind) button->setProperty("kind", QString::fromLatin1(kind));
        button->setGeometry(10, 10, 120, 40);
        button->setEnabled(enabled);
        back.show();
        QApplication::processEvents();
        return back.grab().toImage();
      };
      const QImage on = looks(true);
      const QImage off = looks(false);
      // The fill just inside the left edge, and the label's ink: the pixel that
      // differs most from the fill.
      auto fillOf = [](const QImage& i) { return i.pixelColor(16, 30).rgb(); };
      // Antialiased edge pixels lie between fill and ink, so the greatest distance finds the full
      // ink. On a white fill, a pixel of (200, 200, 200) scores 165 and one of (60, 60, 60) scores
      // 585 and wins. If nothing differs, the fill itself is returned.
      auto inkOf = [&](const QImage& i) {
        const QColor fill = i.pixelColor(16, 30);
        int far = 0;
        QRgb ink = fill.rgb();
        for (int x = 30; x < 110; ++x)
          for (int y = 22; y < 38; ++y) {
            const QColor p = i.pixelColor(x, y);
            const int d = std::abs(p.red() - fill.red()) + std::abs(p.green() - fill.green()) +
                          std::abs(p.blue() - fill.blue());
            if (d > far) far = d, ink = p.rgb();
          }
        return ink;
      };
      EXPECT_NE(inkOf(on), inkOf(off));
      // Only the default and tonal kinds must change their fill; for outlined and text buttons the
      // label's colour is the sole sign.
      if (std::string_view(kind) == "tonal" || std::string_view(kind).empty()) {
        EXPECT_NE(fillOf(on), fillOf(off));
      }
    }
  }
  qApp->setStyleSheet(QString());
}

}  // namespace
}  // namespace mp
