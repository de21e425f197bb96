/*
 * Answers user-interface questions from a queue, so that code awaiting a person runs unattended.
 * Question methods build a line of text and pass it to next(), which logs it and takes the front
 * answer for them to convert. A snack bar can also be held: snackbar() then suspends on a
 * HeldSnack until something ends it. Answers are not matched to questions, so a test must queue
 * them in the order the questions will come.
 */
#include "support/fakes/scripted_presenter.h"

#include "core/async/completion.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace mp::test {

namespace {
// Stands in the script for "keep the next snack bar showing".
const QString kHold = QStringLiteral("\x01hold snackbar");
}  // namespace

// Shared by the waiting coroutine, the presenter and the watch on the parent, so it lasts until
// the last of them lets go.
struct ScriptedPresenter::HeldSnack {
  Completion done;
  bool pressed = false;
  bool ended = false;
  QMetaObject::Connection watch;

  // Hands the answer over on a later turn, so a view going away is not resumed inside its destruction.
  void end(bool action) {
    // The first ending wins: a press followed by the parent's destruction stays a press, and done
    // is finished once.
    if (ended) return;
    ended = true;
    pressed = action;
    QObject::disconnect(watch);
    QMetaObject::invokeMethod(QCoreApplication::instance(), [done = done]() mutable { done.finish(); },
                              Qt::QueuedConnection);
  }
};

void ScriptedPresenter::holdSnackbar() { _answers.emplace_back(kHold); }

// _held keeps pointing at a snack bar that has ended, so a set pointer alone does not mean one is
// showing.
bool ScriptedPresenter::snackbarShowing() const { return _held && !_held->ended; }

void ScriptedPresenter::pressSnackbar() { endHeld(true); }

void ScriptedPresenter::dismissSnackbar() { endHeld(false); }

void ScriptedPresenter::endHeld(bool pressed) {
  if (!snackbarShowing()) {
    ADD_FAILURE() << "no snack bar is showing";
    return;
  }
  _held->end(pressed);
}

namespace {
template <typename T>
std::optional<T> optionalOf(const QVariant& v) {
  // Invalid means dismissed, which callers can tell apart from a valid but empty text.
  if (!v.isValid()) return std::nullopt;
  return v.value<T>();
}
}  // namespace

QVariant ScriptedPresenter::next(const QString& question) {
  _asked << question;
  if (_answers.empty()) {
    ADD_FAILURE() << "no scripted answer for " << question.toStdString();
    return {};
  }
  QVariant v = std::move(_answers.front());
  _answers.pop_front();
  return v;
}

QCoro::Task<std::optional<QString>> ScriptedPresenter::menuAt(QWidget* owner, QPoint globalPos,
                                                              QList<MenuEntry> entries) {
  menuPoints.append(globalPos);
  return menu(owner, std::move(entries));
}

QCoro::Task<std::optional<QString>> ScriptedPresenter::menu(QWidget*, QList<MenuEntry> entries) {
  lastMenu = entries;
  QStringList keys;
  for (const MenuEntry& e : entries) keys << e.key;
  co_return optionalOf<QString>(next(QStringLiteral("menu: ") + keys.join(QStringLiteral(", "))));
}

QCoro::Task<bool> ScriptedPresenter::confirm(QWidget*, ConfirmRequest request) {
  co_return next(QStringLiteral("confirm: ") + request.title).toBool();
}

QCoro::Task<std::optional<QString>> ScriptedPresenter::prompt(QWidget*, PromptRequest request) {
  co_return optionalOf<QString>(next(QStringLiteral("prompt: ") + request.title));
}

QCoro::Task<std::optional<QDate>> ScriptedPresenter::pickDate(QWidget*, QDate initial, DateBounds bounds) {
  QString question = QStringLiteral("date: ") + initial.toString(Qt::ISODate);
  if (bounds.first) question += QStringLiteral(" from ") + bounds.first->toString(Qt::ISODate);
  if (bounds.last) question += QStringLiteral(" to ") + bounds.last->toString(Qt::ISODate);
  std::optional<QDate> day = optionalOf<QDate>(next(question));
  // A refused date has already used up its answer. The extra line lets a test tell refusal from
  // dismissal, as both return none.
  if (day && !bounds.contains(*day)) {
    _asked << QStringLiteral("refused: ") + day->toString(Qt::ISODate);
    day.reset();
  }
  co_return day;
}

QCoro::Task<std::optional<QTime>> ScriptedPresenter::pickTime(QWidget*, QTime initial, bool) {
  co_return optionalOf<QTime>(next(QStringLiteral("time: ") + initial.toString(QStringLiteral("HH:mm"))));
}

QCoro::Task<int> ScriptedPresenter::dialog(QDialog* dialog) {
  const QString name = dialog->objectName();
  if (onDialog) onDialog(dialog);
  // Only queues the deletion, so the caller gives the dialog up here and must not show it again.
  // onDialog has already run and saw it alive.
  dialog->deleteLater();
  const QVariant v = next(QStringLiteral("dialog: ") + name);
  co_return v.isValid() ? v.toInt() : int(QDialog::Rejected);
}

QCoro::Task<std::optional<QString>> ScriptedPresenter::sheet(QWidget*, SheetRequest request) {
  co_return optionalOf<QString>(next(QStringLiteral("sheet: ") + request.title));
}

QCoro::Task<bool> ScriptedPresenter::snackbar(QWidget* parent, SnackRequest request) {
  if (_held) _held->end(false);  // one at a time: the newer one replaces it
  const QVariant v = next(QStringLiteral("snackbar: ") + request.text);
  // Any answer but the hold marker settles the snack bar at once; an invalid one converts to
  // false.
  if (v != QVariant(kHold)) co_return v.toBool();
  auto held = std::make_shared<HeldSnack>();
  _held = held;
  // Without a parent there is nothing to watch, and only a press, a dismissal or a newer snack bar
  // ends the wait.
  if (parent) held->watch = QObject::connect(parent, &QObject::destroyed, parent, [held] { held->end(false); });
  co_await held->done;
  co_return held->pressed;
}

}  // namespace mp::test
