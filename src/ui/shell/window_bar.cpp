/*
 * Provides a title bar whose empty area drags the window and whose three buttons, pushed to the
 * right by a stretch, act on the window shell. A press on a button is handled by that button, so
 * the mouse handlers here see presses on the free area. The shell is kept by reference and must
 * outlive the bar.
 */
#include "ui/shell/window_bar.h"

#include "core/ports/app_window_shell.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QToolButton>
#include <QWindow>

namespace mp {

WindowBar::WindowBar(const Theme& theme, AppWindowShell& shell, QWidget* parent)
    : QWidget(parent), _theme(theme), _shell(shell) {
  setObjectName(QStringLiteral("windowBar"));
  setFixedHeight(kHeight);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  row->addStretch(1);
  row->addWidget(button(QStringLiteral("windowBar.minimise"), QStringLiteral("remove"), QStringLiteral("Minimise"),
                        false));
  row->addWidget(button(QStringLiteral("windowBar.maximise"), QStringLiteral("crop_square"),
                        QStringLiteral("Maximise"), false));
  row->addWidget(button(QStringLiteral("windowBar.close"), QStringLiteral("close"), QStringLiteral("Close"), true));
}

QToolButton* WindowBar::button(const QString& name, const QString& icon, const QString& tip, bool danger) {
  auto* b = new QToolButton(this);
  b->setObjectName(name);
  b->setFixedSize(44, kHeight);
  QIcon look = materialIcon(icon, qcolor(_theme.colors.muted), 15);
  // The cross turns white on its red hover.
  if (danger) look.addPixmap(materialIcon(icon, Qt::white, 15).pixmap(15, 15), QIcon::Active);
  b->setIcon(look);
  b->setIconSize(QSize(15, 15));
  b->setToolTip(tip);
  b->setAutoRaise(true);
  // Clicking a window button leaves the keyboard focus where it was.
  b->setFocusPolicy(Qt::NoFocus);
  const QString hover = danger ? QStringLiteral("rgb(232,17,35)") : cssColor(withOpacity(_theme.colors.text, 0.08));
  // A button's own style sheet wins over the application's, so this removes the rounded corners
  // that tool buttons get there.
  b->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 0; background: transparent; }"
                                  "QToolButton:hover { background: %1; }")
                       .arg(hover));
  // The end of the object name selects the action, and a name with neither ending closes the
  // window. A further button therefore needs its own branch.
  connect(b, &QToolButton::clicked, this, [this, name] {
    if (name.endsWith(QLatin1String("minimise")))
      _shell.minimizeWindow();
    else if (name.endsWith(QLatin1String("maximise")))
      _shell.toggleMaximize();
    else
      _shell.closeWindow();
  });
  return b;
}

void WindowBar::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    // The window system carries out the move from here on. There is no handle until the native
    // window has been created.
    if (QWindow* handle = window()->windowHandle()) handle->startSystemMove();
  }
  QWidget::mousePressEvent(event);
}

void WindowBar::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) _shell.toggleMaximize();
  QWidget::mouseDoubleClickEvent(event);
}

}  // namespace mp
