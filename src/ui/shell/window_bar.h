#pragma once

#include "ui/theme/theme.h"

#include <QWidget>

class QToolButton;

namespace mp {

class AppWindowShell;

// The 30-pixel title bar of the desktop layouts: a drag area that moves the
// window, then minimise, maximise and close.
class WindowBar : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kHeight = 30;

  WindowBar(const Theme& theme, AppWindowShell& shell, QWidget* parent = nullptr);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  QToolButton* button(const QString& name, const QString& icon, const QString& tip, bool danger);

  Theme _theme;
  AppWindowShell& _shell;
};

}  // namespace mp
