#pragma once

#include "ui/kit/presenter.h"

#include <QDialog>
#include <QPointer>
#include <QStringList>
#include <QVariant>

#include <deque>
#include <functional>
#include <memory>

namespace mp::test {

// A presenter that answers from a script, in order, and records what was
// asked. An invalid QVariant answers "dismissed"; a missing answer fails the
// test and dismisses. A date outside the picker's bounds is refused (answers
// none), as the real picker refuses it.
class ScriptedPresenter final : public Presenter {
 public:
  void answer(QVariant value) { _answers.push_back(std::move(value)); }
  void dismiss() { _answers.emplace_back(); }
  // The next snack bar stays showing until pressSnackbar() or dismissSnackbar(),
  // a newer snack bar (which ends it with false) or the destruction of its view.
  void holdSnackbar();
  bool snackbarShowing() const;
  // End the snack bar held showing; the answer arrives on the next turn of the event loop.
  void pressSnackbar();
  void dismissSnackbar();

  // One line per question: "menu: a, b", "confirm: Delete?", "snackbar: Saved" …
  const QStringList& asked() const { return _asked; }
  bool scriptDone() const { return _answers.empty(); }
  // Called with each dialog before it is answered, to look inside it.
  std::function<void(QDialog*)> onDialog;

  QCoro::Task<std::optional<QString>> menu(QWidget*, QList<MenuEntry> entries) override;
  // Answered as menu(); the screen position of each is kept in menuPoints.
  QCoro::Task<std::optional<QString>> menuAt(QWidget* owner, QPoint globalPos, QList<MenuEntry> entries) override;
  // Where each menu opened at a screen position was asked, in order.
  QList<QPoint> menuPoints;
  // The entries of the last menu asked.
  QList<MenuEntry> lastMenu;
  QCoro::Task<bool> confirm(QWidget*, ConfirmRequest request) override;
  QCoro::Task<std::optional<QString>> prompt(QWidget*, PromptRequest request) override;
  QCoro::Task<std::optional<QDate>> pickDate(QWidget*, QDate initial, DateBounds bounds) override;
  QCoro::Task<std::optional<QTime>> pickTime(QWidget*, QTime initial, bool use24h) override;
  QCoro::Task<int> dialog(QDialog* dialog) override;
  QCoro::Task<std::optional<QString>> sheet(QWidget*, SheetRequest request) override;
  QCoro::Task<bool> snackbar(QWidget*, SnackRequest request) override;

 private:
  struct HeldSnack;
  QVariant next(const QString& question);
  void endHeld(bool pressed);

  std::deque<QVariant> _answers;
  QStringList _asked;
  std::shared_ptr<HeldSnack> _held;
};

}  // namespace mp::test
