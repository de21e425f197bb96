#pragma once

#include <QDir>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

namespace mp::test {

// Where gallery tests leave their pictures for a person to look at.
inline QString galleryFolder() { return QStringLiteral(MP_TEST_BINARY_DIR "/gallery"); }

// Draws `w` offscreen into <gallery>/<name>.png.
inline void saveToGallery(QWidget* w, const QString& name) {
  QDir().mkpath(galleryFolder());
  const QString path = galleryFolder() + QLatin1Char('/') + name + QStringLiteral(".png");
  ASSERT_TRUE(w->grab().save(path)) << path.toStdString();
}

}  // namespace mp::test
