#include "support/fakes/scripted_presenter.h"

#include <gtest/gtest.h>

namespace mp::test {

namespace {
template <typename T>
std::optional<T> optionalOf(const QVariant& v) {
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

QCoro::Task<std::optional<QString>> ScriptedPresenter::menu(QWidget*, QList<MenuEntry> entries) {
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

QCoro::Task<std::optional<QDate>> ScriptedPresenter::pickDate(QWidget*, QDate initial) {
  co_return optionalOf<QDate>(next(QStringLiteral("date: ") + initial.toString(Qt::ISODate)));
}

QCoro::Task<std::optional<QTime>> ScriptedPresenter::pickTime(QWidget*, QTime initial, bool) {
  co_return optionalOf<QTime>(next(QStringLiteral("time: ") + initial.toString(QStringLiteral("HH:mm"))));
}

QCoro::Task<int> ScriptedPresenter::dialog(QDialog* dialog) {
  const QString name = dialog->objectName();
  if (onDialog) onDialog(dialog);
  dialog->deleteLater();
  const QVariant v = next(QStringLiteral("dialog: ") + name);
  co_return v.isValid() ? v.toInt() : int(QDialog::Rejected);
}

QCoro::Task<std::optional<QString>> ScriptedPresenter::sheet(QWidget*, SheetRequest request) {
  co_return optionalOf<QString>(next(QStringLiteral("sheet: ") + request.title));
}

QCoro::Task<bool> ScriptedPresenter::snackbar(QWidget*, SnackRequest request) {
  co_return next(QStringLiteral("snackbar: ") + request.text).toBool();
}

}  // namespace mp::test
