#pragma once

#include "core/settings/settings.h"
#include "ui/kit/view_context.h"
#include "ui/theme/theme.h"
#include "ui/theme/theme_style.h"

#include <QApplication>
#include <QDir>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace mp::test {

// Where gallery tests leave their pictures for a person to look at.
inline QString galleryFolder() { return QStringLiteral(MP_TEST_BINARY_DIR "/gallery"); }

// Draws `w` offscreen into <gallery>/<name>.png.
inline void saveToGallery(QWidget* w, const QString& name) {
  QDir().mkpath(galleryFolder());
  const QString path = galleryFolder() + QLatin1Char('/') + name + QStringLiteral(".png");
  ASSERT_TRUE(w->grab().save(path)) << path.toStdString();
}

// Runs `draw` once per palette, light then dark, tagged "light" or "dark":
// `theme` is built and applied, and `current` is `base` drawing with it.
inline void inBothPalettes(Theme& theme, ViewContext& current, const ViewContext& base,
                           const std::function<void(const QString&)>& draw) {
  for (const Brightness b : {Brightness::light, Brightness::dark}) {
    theme = buildTheme(Settings{}, b);
    applyTheme(*qApp, theme);
    current = base;
    current.theme = &theme;
    draw(b == Brightness::dark ? QStringLiteral("dark") : QStringLiteral("light"));
  }
}

}  // namespace mp::test
