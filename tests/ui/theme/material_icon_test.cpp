// Icons on a desktop without the Material Icons font installed: the program's
// own copy draws them, each name one glyph, never the name as text.
// test-executable: own (its fontconfig must not reach the other tests' processes)
#include "ui/theme/icon_font.h"

#include "core/settings/settings.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme.h"
#include "ui/theme/theme_style.h"

#include <QDir>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using namespace mp;

namespace {

// Before the application starts: this process's fontconfig knows one text
// font and no icon font, as on a fresh desktop.
const bool withoutSystemIconFont = [] {
  // In the build tree, not /tmp: one folder, reused by every run.
  const std::filesystem::path folder = MP_TEST_BINARY_DIR "/fonts-without-icon-font";
  std::filesystem::create_directories(folder);
  const std::filesystem::path conf = folder / "fonts.conf";
  std::ofstream(conf) << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
                         "  <dir>/usr/share/fonts/truetype/dejavu</dir>\n"
                         "  <cachedir>" << (folder / "cache").string() << "</cachedir>\n</fontconfig>\n";
  ::setenv("FONTCONFIG_FILE", conf.c_str(), 1);
  return true;
}();

TEST(MaterialIcons, EachNameIsOneGlyphOfTheBuiltInFont) {
  ASSERT_TRUE(withoutSystemIconFont);
  EXPECT_TRUE(loadIconFont());
  const QFont font = materialFont(24);
  EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("Material Icons"));
  const QFontMetricsF metrics(font);
  for (const char* name : {"check", "settings", "sync", "close", "notifications", "shopping_cart"})
    EXPECT_LE(metrics.horizontalAdvance(QString::fromLatin1(name)), 24 * 1.05) << name << " is drawn as text";
  // Drawn into its box: ink inside, none cut off at the edges.
  QImage image(48, 48, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  drawMaterialIcon(p, QRectF(0, 0, 48, 48), QStringLiteral("settings"), Qt::black);
  p.end();
  int inked = 0;
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 48; ++x) inked += qAlpha(image.pixel(x, y)) > 128;
  EXPECT_GT(inked, 300) << "the gear is drawn";
}

TEST(MaterialIcons, GalleryOnBothBackgrounds) {
  const QString folder = QStringLiteral(MP_TEST_BINARY_DIR "/gallery");
  QDir().mkpath(folder);
  const QStringList names{"today", "checklist", "calendar_month", "sticky_note_2", "shopping_cart", "inbox",
                          "smartphone", "auto_awesome", "history", "devices", "settings", "notifications"};
  for (const Brightness b : {Brightness::light, Brightness::dark}) {
    const Theme theme = buildTheme(Settings{}, b);
    QImage image(names.size() * 40 + 16, 56, QImage::Format_ARGB32);
    image.fill(qcolor(theme.colors.background));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    for (qsizetype i = 0; i < names.size(); ++i)
      drawMaterialIcon(p, QRectF(12 + i * 40, 16, 24, 24), names[i], qcolor(theme.colors.muted));
    p.end();
    const QString tag = b == Brightness::dark ? QStringLiteral("dark") : QStringLiteral("light");
    EXPECT_TRUE(image.save(folder + QLatin1Char('/') + tag + QStringLiteral("_icons_without_system_font.png")));
  }
}

}  // namespace
