#pragma once

#include "ui/theme/theme.h"

#include <QPixmap>
#include <QWidget>

namespace mp {

// The app icon, size × size, cropped to fill with corners rounded at 0.26 of
// the size. Without the icon: the brand gradient with a white tick.
class BrandMark : public QWidget {
  Q_OBJECT

 public:
  BrandMark(const Theme& theme, int size = 30, QWidget* parent = nullptr,
            const QString& iconPath = QStringLiteral(":/brand/icon.png"));

  bool hasIcon() const { return !_icon.isNull(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Argb _primary;
  QPixmap _icon;
};

}  // namespace mp
