#pragma once

#include "core/email/email_account.h"
#include "ui/kit/keyed_children.h"
#include "ui/kit/page_context.h"
#include "ui/kit/reactive_view.h"
#include "ui/settings/frame/settings_write.h"

#include <QCoroTask>

#include <memory>

class QComboBox;
class QPushButton;
class QVBoxLayout;

namespace mp {

class SettingsSwitch;
struct Settings;

// The "email" settings section: the mail accounts with their last check (add,
// switch off, remove, check now), how often mail is checked, and what happens
// with new mail. The accounts and the interval belong to the mail service and
// follow it live; the switches write the settings through the page's one write
// path. Removing an account asks first, since its app password goes with it.
class EmailSettingsView : public ReactiveView {
  Q_OBJECT

 public:
  EmailSettingsView(const PageContext& context, SettingsWrite write, QWidget* parent = nullptr);

  // Asks, then removes the account with its messages and app password.
  QCoro::Task<> removeAccount(EmailAccount account);

 protected:
  void refresh() override;

 private:
  SettingsSwitch* makeSwitch(const QString& key, bool Settings::*field);
  void setEnabled(const QString& id, bool on);

  PageContext _context;
  SettingsWrite _write;
  QVBoxLayout* _accountsColumn = nullptr;
  std::unique_ptr<KeyedChildren> _accounts;
  QPushButton* _check = nullptr;
  QComboBox* _interval = nullptr;
  QList<std::pair<SettingsSwitch*, bool Settings::*>> _switches;
  QComboBox* _openWith;
};

}  // namespace mp
