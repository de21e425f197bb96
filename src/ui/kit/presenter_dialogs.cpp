/*
 * Builds the confirm, prompt, date and time dialogs without opening them. Each maker takes a
 * common shell with title, empty body and two buttons, then adds its own content to the body. The
 * prompt, date and time makers also hand out their input widget, so the caller can read the answer
 * from it. The dialog owns that widget, so it has to be read before the dialog is deleted.
 */
#include "ui/kit/presenter_dialogs.h"

#include "ui/kit/quiet_set.h"
#include "ui/theme/theme_style.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace mp {

namespace {

// Title, body and a row of buttons: cancel as a text button, confirm filled.
QDialog* frame(QWidget* parent, const Theme& theme, const QString& title, const QString& confirm,
               const QString& cancel, bool destructive, QVBoxLayout** body) {
  // The parent is the whole window, not the widget that asked, so the dialog does not go away with
  // a small part of a page. With no parent given, the dialog has no owner.
  auto* dialog = new QDialog(parent ? parent->window() : nullptr);
  dialog->setObjectName(QStringLiteral("dialog"));
  dialog->setWindowTitle(title);
  dialog->setMinimumWidth(340);
  auto* layout = new QVBoxLayout(dialog);
  layout->setContentsMargins(24, 22, 24, 18);
  layout->setSpacing(14);
  if (!title.isEmpty()) {
    auto* label = new QLabel(dialog);
    setPlainText(label, title);
    label->setObjectName(QStringLiteral("dialog.title"));
    label->setFont(themeFont(theme, theme.text.titleLarge));
    layout->addWidget(label);
  }
  *body = new QVBoxLayout;
  (*body)->setSpacing(10);
  // The body goes in empty to hold the place between title and buttons; the maker fills it through
  // the out pointer after this function has returned.
  layout->addLayout(*body);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* no = new QPushButton(cancel, dialog);
  no->setObjectName(QStringLiteral("dialog.cancel"));
  no->setProperty("kind", QStringLiteral("text"));
  auto* yes = new QPushButton(confirm, dialog);
  yes->setObjectName(QStringLiteral("dialog.confirm"));
  // Enter confirms unless another button has the focus. This holds for a destructive dialog too,
  // which differs only in its colours.
  yes->setDefault(true);
  if (destructive)
    yes->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; }")
                           .arg(cssColor(theme.colors.error), cssColor(onColor(theme.colors.error))));
  buttons->addWidget(no);
  buttons->addWidget(yes);
  layout->addLayout(buttons);
  QObject::connect(no, &QPushButton::clicked, dialog, &QDialog::reject);
  QObject::connect(yes, &QPushButton::clicked, dialog, &QDialog::accept);
  return dialog;
}

}  // namespace

QDialog* makeConfirmDialog(QWidget* parent, const Theme& theme, const ConfirmRequest& request) {
  QVBoxLayout* body = nullptr;
  QDialog* dialog =
      frame(parent, theme, request.title, request.confirmLabel, request.cancelLabel, request.destructive, &body);
  if (!request.message.isEmpty()) {
    auto* message = new QLabel(dialog);
    setPlainText(message, request.message);
    message->setObjectName(QStringLiteral("dialog.message"));
    message->setWordWrap(true);
    message->setFont(themeFont(theme, theme.text.bodyMedium));
    body->addWidget(message);
  }
  return dialog;
}

// `edit` must not be null, as the new field is written through it. Empty text can be confirmed,
// since nothing here ties the confirm button to the content.
QDialog* makePromptDialog(QWidget* parent, const Theme& theme, const PromptRequest& request, QLineEdit** edit) {
  QVBoxLayout* body = nullptr;
  QDialog* dialog = frame(parent, theme, request.title, request.okLabel, request.cancelLabel, false, &body);
  if (!request.label.isEmpty()) {
    auto* label = new QLabel(dialog);
    setPlainText(label, request.label);
    label->setFont(themeFont(theme, 14, 500));
    label->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(theme.colors.muted)));
    body->addWidget(label);
  }
  *edit = new QLineEdit(request.text, dialog);
  (*edit)->setObjectName(QStringLiteral("dialog.text"));
  (*edit)->setPlaceholderText(request.hint);
  body->addWidget(*edit);
  return dialog;
}

QDialog* makeDateDialog(QWidget* parent, const Theme& theme, QDate initial, const DateBounds& bounds,
                        QCalendarWidget** calendar) {
  QVBoxLayout* body = nullptr;
  // An empty title leaves out the title label, so the calendar is the first thing in the dialog.
  QDialog* dialog = frame(parent, theme, QString(), QStringLiteral("OK"), QStringLiteral("Cancel"), false, &body);
  QCalendarWidget* c = *calendar = new QCalendarWidget(dialog);
  c->setObjectName(QStringLiteral("dialog.calendar"));
  c->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
  c->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  // The calendar greys out the days outside its range and its typed date edit keeps within it.
  if (bounds.first) c->setMinimumDate(*bounds.first);
  if (bounds.last) c->setMaximumDate(*bounds.last);
  if (initial.isValid()) c->setSelectedDate(initial);
  body->addWidget(c);
  // The shell does not return its buttons, so this one is found by its object name; renaming it
  // there would make this pointer null.
  auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("dialog.confirm"));
  // The calendar's own range is not enough when the bounds cross: with first on 10 June and last
  // on 5 June no day passes `contains`, so OK stays disabled.
  auto allow = [c, ok, bounds] { ok->setEnabled(bounds.contains(c->selectedDate())); };
  allow();
  QObject::connect(c, &QCalendarWidget::selectionChanged, dialog, allow);
  // Activating a day by double click or Enter accepts at once without going through the OK button,
  // so the bounds are checked here again.
  QObject::connect(c, &QCalendarWidget::activated, dialog, [dialog, bounds](QDate day) {
    if (bounds.contains(day)) dialog->accept();
  });
  return dialog;
}

// An invalid initial time starts the field at 9:00. The flag changes only the display: half past
// two in the afternoon reads 14:30 or 2:30 PM, and the field's time is the same.
QDialog* makeTimeDialog(QWidget* parent, const Theme& theme, QTime initial, bool use24h, QTimeEdit** edit) {
  QVBoxLayout* body = nullptr;
  QDialog* dialog = frame(parent, theme, QString(), QStringLiteral("OK"), QStringLiteral("Cancel"), false, &body);
  *edit = new QTimeEdit(initial.isValid() ? initial : QTime(9, 0), dialog);
  (*edit)->setObjectName(QStringLiteral("dialog.time"));
  (*edit)->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
  (*edit)->setDisplayFormat(use24h ? QStringLiteral("HH:mm") : QStringLiteral("h:mm AP"));
  (*edit)->setFont(themeFont(theme, theme.text.headlineSmall));
  body->addWidget(*edit);
  return dialog;
}

}  // namespace mp
