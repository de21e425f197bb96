/*
 * Shows a message with an "Undo" button for a few seconds and holds the one action that button
 * runs. The stored action is the state that counts: it is set by an offer and cleared by running
 * it or by the timeout, whichever comes first. Other parts of the card make offers through a hook
 * that may outlive the bar.
 */
#include "ui/widget/widget_undo_bar.h"

#include "ui/kit/elided_label.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"
#include "ui/widget/widget_menus_snapshot.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace mp {

WidgetUndoBar::WidgetUndoBar(const Theme& theme, QWidget* parent) : QFrame(parent), _theme(theme) {
  setObjectName(QStringLiteral("widgetUndoBar"));
  const ThemeColors& c = theme.colors;
  setStyleSheet(QStringLiteral("#widgetUndoBar { background: %1; border-radius: 10px; }"
                               "#widgetUndoBar QPushButton { background: transparent; color: %2; border: none;"
                               " padding: 4px 8px; }")
                    .arg(cssColor(c.snackBackground), cssColor(c.snackAction)));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(10, 4, 4, 4);
  row->setSpacing(8);
  _icon = new QLabel;
  _icon->setObjectName(QStringLiteral("undoIcon"));
  _icon->setFixedSize(18, 18);
  _text = new ElidedLabel;
  _text->setObjectName(QStringLiteral("undoMessage"));
  _text->setFont(themeFont(theme, 12.5, 500));
  _text->setColor(qcolor(c.snackText));
  _button = new QPushButton(QStringLiteral("Undo"));
  _button->setObjectName(QStringLiteral("undoButton"));
  _button->setFont(themeFont(theme, 12.5, 700));
  _button->setCursor(Qt::PointingHandCursor);
  row->addWidget(_icon);
  row->addWidget(_text, 1);
  row->addWidget(_button);
  connect(_button, &QPushButton::clicked, this, [this] { undo(); });
  hide();
}

void WidgetUndoBar::offer(const QString& message, std::function<void()> undo) {
  // Stops the earlier offer's countdown, which would otherwise withdraw the new one too soon.
  _timer.stop();
  _undo = std::move(undo);
  _message = message;
  _iconName = undoBarIcon(message);
  _icon->setPixmap(materialIcon(_iconName, qcolor(_theme.colors.snackText), 18).pixmap(18, 18));
  _text->setText(message);
  show();
  raise();
  _timer.start(kShownFor, [this] { withdraw(); });
}

void WidgetUndoBar::undo() {
  // A second click finds no action left and does nothing.
  if (!_undo) return;
  _timer.stop();
  // The action is taken out before it runs, so it can make a new offer itself without that offer
  // being cleared afterwards.
  std::function<void()> action = std::exchange(_undo, nullptr);
  hide();
  action();
}

void WidgetUndoBar::withdraw() {
  _undo = nullptr;
  hide();
}

OfferUndo WidgetUndoBar::hook() {
  // The hook watches the bar through a QPointer: once the bar is destroyed, calling it does
  // nothing.
  return [self = QPointer<WidgetUndoBar>(this)](const QString& message, std::function<void()> undo) {
    if (self) self->offer(message, std::move(undo));
  };
}

}  // namespace mp
