#pragma once

#include "ui/kit/presenter.h"

#include <QDialog>
#include <QStringList>
#include <QVariant>

#include <deque>
#include <functional>

namespace mp::test {

// A presenter that answers from a script, in order, and records what was
// asked. An invalid QVariant answers "dismissed"; a missing answer fails the
// test and dismisses.
class ScriptedPresenter final : public Presenter {
 public:
  void answer(QVariant value) { _answers.push_back(std::move(value)); }
  void dismiss() { _answers.emplace_back(); }

  // One line per question: "menu: a, b", "confirm: Delete?", "snackbar: Saved" …
  const QStringList& asked() const { return _asked; }
  bool scriptDone() const { return _answers.empty(); }
  // Called with each dialog before it is answered, to look inside it.
  std::function<void(QDialog*)> onDialog;

  QCoro::Task<std::optional<QString>> menu(QWidget*, QList<MenuEntry> entries) override;
  QCoro::Task<bool> confirm(QWidget*, ConfirmRequest request) override;
  QCoro::Task<std::optional<QString>> prompt(QWidget*, PromptRequest request) override;
  QCoro::Task<std::optional<QDate>> pickDate(QWidget*, QDate initial) override;
  QCoro::Task<std::optional<QTime>> pickTime(QWidget*, QTime initial, bool use24h) override;
  QCoro::Task<int> dialog(QDialog* dialog) override;
  QCoro::Task<std::optional<QString>> sheet(QWidget*, SheetRequest request) override;
  QCoro::Task<bool> snackbar(QWidget*, SnackRequest request) override;

 private:
  QVariant next(const QString& question);

  std::deque<QVariant> _answers;
  QStringList _asked;
};

}  // namespace mp::test
