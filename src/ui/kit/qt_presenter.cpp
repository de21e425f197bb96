/*
 * Turns menus, dialogs, sheets and snack bars into tasks that can be awaited. Each request shares
 * one pending answer between the widget's signal handlers and the waiting coroutine. A handler
 * stores the value and posts the finish to the event loop, and the coroutine then resumes and
 * returns what is stored. Destruction of a menu, dialog or sheet also posts the finish, so the
 * wait ends even if the widget goes away with its parent.
 */
#include "ui/kit/qt_presenter.h"

#include "core/async/completion.h"
#include "ui/kit/bottom_sheet.h"
#include "ui/kit/presenter_dialogs.h"
#include "ui/kit/snackbar_host.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"

#include <QCalendarWidget>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QTimeEdit>

#include <memory>

namespace mp {

namespace {

// An answer that arrives through signals. It is handed over a turn later:
// QMenu emits aboutToHide before triggered, and a widget destroyed with its
// view must not resume the view inside that destruction.
template <typename T>
struct Pending : std::enable_shared_from_this<Pending<T>> {
  // Stays empty when no handler stored an answer, which the callers read as dismissed.
  std::optional<T> value;
  Completion done;
  bool posted = false;

  // May be called from several signals; the first call posts the finish and later ones do nothing.
  // A value stored between the post and the finish still counts: a menu's aboutToHide posts,
  // triggered then stores the key, and the coroutine resumes with that key.
  void settleLater() {
    if (posted) return;
    posted = true;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [self = this->shared_from_this()] { self->done.finish(); },
        Qt::QueuedConnection);
  }
};

// Callers keep the task in a local before awaiting it: GCC 12 destroys
// temporaries of a co_await expression twice.
// Opens the dialog; `read(result)` takes the answer while the dialog still exists.
template <typename T, typename Read>
QCoro::Task<std::optional<T>> openDialog(QDialog* dialog, Read read) {
  auto pending = std::make_shared<Pending<T>>();
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  // The result is read inside the signal because the dialog deletes itself on close and its input
  // widgets may be gone once the coroutine resumes.
  QObject::connect(dialog, &QDialog::finished, dialog, [pending, read](int result) {
    pending->value = read(result);
    pending->settleLater();
  });
  // Covers a dialog deleted without finishing, for example with its window. After a normal finish
  // this call has no effect.
  QObject::connect(dialog, &QObject::destroyed, dialog, [pending] { pending->settleLater(); });
  dialog->open();
  co_await pending->done;
  // Only the shared state is used after the wait, since `dialog` may dangle by now.
  co_return pending->value;
}

// A small filled circle with a thin outline, for a colour entry.
QIcon swatchIcon(Argb fill, Argb outline) {
  QPixmap pixmap(40, 40);
  // Set before the painter opens, so that it works in logical units: 40 pixels are 20 units, and a
  // circle of 15 at 2.5 leaves 2.5 on each side.
  pixmap.setDevicePixelRatio(2);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(qcolor(outline), 1));
  painter.setBrush(qcolor(fill));
  painter.drawEllipse(QRectF(2.5, 2.5, 15, 15));
  return QIcon(pixmap);
}

}  // namespace

// Opens at the anchor's lower left corner. The anchor must not be null, as it is asked for its
// position.
QCoro::Task<std::optional<QString>> QtPresenter::menu(QWidget* anchor, QList<MenuEntry> entries) {
  return popupMenu(anchor, anchor->mapToGlobal(QPoint(0, anchor->height())), std::move(entries));
}

QCoro::Task<std::optional<QString>> QtPresenter::menuAt(QWidget* owner, QPoint globalPos, QList<MenuEntry> entries) {
  return popupMenu(owner, globalPos, std::move(entries));
}

QCoro::Task<std::optional<QString>> QtPresenter::popupMenu(QWidget* anchor, QPoint globalPos, QList<MenuEntry> entries) {
  auto pending = std::make_shared<Pending<QString>>();
  auto* menu = new QMenu(anchor);
  menu->setObjectName(QStringLiteral("menu"));
  menu->setAttribute(Qt::WA_DeleteOnClose);
  // Rounded corners need a see-through window behind the style sheet's frame.
  menu->setWindowFlags(menu->windowFlags() | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
  menu->setAttribute(Qt::WA_TranslucentBackground);
  for (const MenuEntry& e : entries) {
    if (e.separatorBefore) menu->addSeparator();
    // A label's "&" is text ("Lock position & size"), not a shortcut mark.
    QAction* action = menu->addAction(QString(e.label).replace(QLatin1Char('&'), QStringLiteral("&&")));
    action->setObjectName(e.key);
    // The key travels with the action, so the triggered handler needs no list of entries.
    action->setData(e.key);
    action->setEnabled(e.enabled);
    action->setCheckable(e.checkable);
    action->setChecked(e.checked);
    const Argb color = e.destructive ? _theme.colors.error : _theme.colors.muted;
    if (!e.icon.isEmpty()) action->setIcon(materialIcon(e.icon, qcolor(color), 20));
    // Comes after the icon so that a swatch wins when an entry has both.
    if (e.swatch) action->setIcon(swatchIcon(*e.swatch, _theme.colors.outline));
  }
  QObject::connect(menu, &QMenu::triggered, menu, [pending](QAction* action) {
    pending->value = action->data().toString();
    pending->settleLater();
  });
  // Hiding without a choice ends the wait with no value; with a choice, the triggered handler
  // fills it in before the posted finish runs.
  QObject::connect(menu, &QMenu::aboutToHide, menu, [pending] { pending->settleLater(); });
  QObject::connect(menu, &QObject::destroyed, menu, [pending] { pending->settleLater(); });
  // Returns at once, so the handlers above have to be connected before it and the answer is
  // awaited below.
  menu->popup(globalPos);
  co_await pending->done;
  co_return pending->value;
}

QCoro::Task<bool> QtPresenter::confirm(QWidget* parent, ConfirmRequest request) {
  auto read = [](int result) { return result == QDialog::Accepted; };
  auto opened = openDialog<bool>(makeConfirmDialog(parent, _theme, request), read);
  const auto answer = co_await std::move(opened);
  // No value means the dialog was destroyed before it finished, which counts as a refusal.
  co_return answer.value_or(false);
}

QCoro::Task<std::optional<QString>> QtPresenter::prompt(QWidget* parent, PromptRequest request) {
  QLineEdit* edit = nullptr;
  QDialog* dialog = makePromptDialog(parent, _theme, request, &edit);
  // Confirming an empty field answers an empty string, which differs from none, the answer for a
  // cancel.
  auto read = [edit = QPointer(edit)](int result) -> std::optional<QString> {
    if (result != QDialog::Accepted || !edit) return std::nullopt;
    return edit->text();
  };
  auto opened = openDialog<QString>(dialog, std::move(read));
  co_return co_await std::move(opened);
}

QCoro::Task<std::optional<QDate>> QtPresenter::pickDate(QWidget* parent, QDate initial, DateBounds bounds) {
  QCalendarWidget* calendar = nullptr;
  QDialog* dialog = makeDateDialog(parent, _theme, initial, bounds, &calendar);
  auto read = [calendar = QPointer(calendar), bounds](int result) -> std::optional<QDate> {
    // The bounds are checked once more on the final selection, so the promise to answer only a day
    // within them does not rest on the dialog's button state.
    if (result != QDialog::Accepted || !calendar || !bounds.contains(calendar->selectedDate())) return std::nullopt;
    return calendar->selectedDate();
  };
  auto opened = openDialog<QDate>(dialog, std::move(read));
  co_return co_await std::move(opened);
}

QCoro::Task<std::optional<QTime>> QtPresenter::pickTime(QWidget* parent, QTime initial, bool use24h) {
  QTimeEdit* edit = nullptr;
  QDialog* dialog = makeTimeDialog(parent, _theme, initial, use24h, &edit);
  auto read = [edit = QPointer(edit)](int result) -> std::optional<QTime> {
    if (result != QDialog::Accepted || !edit) return std::nullopt;
    return edit->time();
  };
  auto opened = openDialog<QTime>(dialog, std::move(read));
  co_return co_await std::move(opened);
}

// The dialog is set to delete itself on close, so the caller must not use its pointer after the
// await. One destroyed without a result counts as rejected.
QCoro::Task<int> QtPresenter::dialog(QDialog* dialog) {
  auto opened = openDialog<int>(dialog, [](int r) { return r; });
  const auto result = co_await std::move(opened);
  co_return result.value_or(QDialog::Rejected);
}

QCoro::Task<std::optional<QString>> QtPresenter::sheet(QWidget* parent, SheetRequest request) {
  auto pending = std::make_shared<Pending<QString>>();
  auto* sheet = new BottomSheet(parent, _theme, request.title);
  // The content may keep `choose` longer than the sheet exists; the guard then turns a late call
  // into nothing.
  QPointer<BottomSheet> guard(sheet);
  if (request.content)
    sheet->setContent(request.content([guard](const QString& key) {
      if (guard) guard->choose(key);
    }));
  QObject::connect(sheet, &BottomSheet::chosen, sheet, [pending](const QString& key) {
    pending->value = key;
    pending->settleLater();
  });
  QObject::connect(sheet, &BottomSheet::dismissed, sheet, [pending] { pending->settleLater(); });
  QObject::connect(sheet, &QObject::destroyed, sheet, [pending] { pending->settleLater(); });
  sheet->show();
  // The sheet is raised above its sibling widgets, then takes the focus so that key presses go to
  // it.
  sheet->raise();
  sheet->setFocus();
  co_await pending->done;
  co_return pending->value;
}

QCoro::Task<bool> QtPresenter::snackbar(QWidget* parent, SnackRequest request) {
  auto pending = std::make_shared<Pending<bool>>();
  QPointer<SnackbarHost> host = SnackbarHost::of(parent, _theme);
  // The number names this one snack, so the handler below can end it without touching a newer one
  // on the same host.
  const quint64 number = host->present(request, [pending](bool action) {
    pending->value = action;
    pending->settleLater();
  });
  // The view that asked is gone: its snack ends unanswered, so an undo bound
  // to it never runs.
  auto watch = QObject::connect(parent, &QObject::destroyed, host, [host, number] {
    if (host) host->dismiss(number);
  });
  co_await pending->done;
  // Without this, a parent that lives long would gather one connection for every snack it has
  // shown.
  QObject::disconnect(watch);
  co_return pending->value.value_or(false);
}

}  // namespace mp
