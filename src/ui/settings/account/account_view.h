#pragma once

#include "ui/kit/reactive_view.h"
#include "ui/kit/view_context.h"

#include <QCoroTask>

class QLabel;
class QProgressBar;
class QPushButton;

namespace mp {

class SettingsGroup;
class Spinner;

// The "account" settings section: signing in to the account server, how the
// last sync went, "Sync now", the devices, signing out and deleting the
// account. Everything is the sync service's: the section only shows its state
// (refreshed in place whenever it notifies) and calls its operations.
class AccountView : public ReactiveView {
  Q_OBJECT

 public:
  AccountView(const ViewContext& context, QWidget* parent = nullptr);

  // The devices dialog: loads the list, then opens unless the view is gone.
  void openDevices();
  // The delete confirmation, then the deletion; a refusal shows in a snack bar.
  void deleteAccount();

 protected:
  void refresh() override;

 private:
  QWidget* makeSignedIn();
  QWidget* makeSignedOut();
  QCoro::Task<> confirmDelete();

  ViewContext _context;
  SettingsGroup* _card = nullptr;

  QWidget* _in = nullptr;
  QLabel* _avatar = nullptr;
  QLabel* _name = nullptr;
  QLabel* _line = nullptr;
  Spinner* _spinner = nullptr;
  QLabel* _cloud = nullptr;

  QWidget* _out = nullptr;
  QWidget* _waiting = nullptr;
  QPushButton* _signIn = nullptr;
  QLabel* _error = nullptr;
};

}  // namespace mp
