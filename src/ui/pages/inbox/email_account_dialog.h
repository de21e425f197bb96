#pragma once

#include "ui/kit/view_context.h"
#include "ui/pages/inbox/email_account_form.h"

#include <QCoroTask>
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QWidget;

namespace mp {

// "Add email account": a provider, the address and an app password (server,
// port and user name for another provider). Connect tests the sign-in and
// only then stores the account with its password and starts a check; closing
// the dialog while a test runs drops its result and stores nothing.
class EmailAccountDialog final : public QDialog {
  Q_OBJECT

 public:
  EmailAccountDialog(ViewContext ctx, QWidget* parent);

  const EmailAccountForm& form() const { return _form; }
  QString status() const { return _statusText; }
  bool busy() const { return _busy; }
  QCoro::Task<> connectAccount();

 protected:
  void done(int result) override;

 private:
  void choosePreset(int index);
  void setStatus(const QString& text);
  void showBusy();

  ViewContext _ctx;
  EmailAccountForm _form;
  // Set once an account was handed to the service, so a retry after a failed
  // password write replaces it rather than adding a second one.
  QString _accountId;
  QString _statusText;
  bool _busy = false;
  bool _closed = false;
  QScrollArea* _scroll;
  QComboBox* _provider;
  QLineEdit* _address;
  QLineEdit* _password;
  QLabel* _hint;
  QWidget* _customBox;
  QLineEdit* _server;
  QLineEdit* _port;
  QLineEdit* _username;
  QLabel* _status;
  QPushButton* _connect;
};

// Shows the dialog over `over`'s window; completes when it closes.
QCoro::Task<> showEmailAccountDialog(ViewContext ctx, QWidget* over);

}  // namespace mp
