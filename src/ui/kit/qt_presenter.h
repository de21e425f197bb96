#pragma once

#include "ui/kit/presenter.h"
#include "ui/theme/theme.h"

namespace mp {

// The presenter of the running program: menus by popup(), dialogs by open(),
// sheets and snack bars as overlays of the window; never a nested event loop.
// Every answer arrives on a later turn of the event loop, so a view that was
// closed meanwhile (and the menu or dialog with it) is never resumed inside
// its own destruction.
class QtPresenter final : public Presenter {
 public:
  explicit QtPresenter(const Theme& theme) : _theme(theme) {}
  void setTheme(const Theme& theme) { _theme = theme; }

  QCoro::Task<std::optional<QString>> menu(QWidget* anchor, QList<MenuEntry> entries) override;
  QCoro::Task<std::optional<QString>> menuAt(QWidget* owner, QPoint globalPos, QList<MenuEntry> entries) override;
  QCoro::Task<bool> confirm(QWidget* parent, ConfirmRequest request) override;
  QCoro::Task<std::optional<QString>> prompt(QWidget* parent, PromptRequest request) override;
  QCoro::Task<std::optional<QDate>> pickDate(QWidget* parent, QDate initial, DateBounds bounds) override;
  QCoro::Task<std::optional<QTime>> pickTime(QWidget* parent, QTime initial, bool use24h) override;
  QCoro::Task<int> dialog(QDialog* dialog) override;
  QCoro::Task<std::optional<QString>> sheet(QWidget* parent, SheetRequest request) override;
  QCoro::Task<bool> snackbar(QWidget* parent, SnackRequest request) override;

 private:
  QCoro::Task<std::optional<QString>> popupMenu(QWidget* owner, QPoint globalPos, QList<MenuEntry> entries);

  Theme _theme;
};

}  // namespace mp
