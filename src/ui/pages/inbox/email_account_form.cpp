/*
 * Turns what the account dialog collects into an account ready for testing, or into a sentence
 * saying what is missing, with fallbacks for the port and the user name.
 */
#include "ui/pages/inbox/email_account_form.h"

#include "core/email/email_preset.h"

namespace mp {

void EmailAccountForm::choosePreset(int index) {
  // An index outside the list leaves the form as it was.
  if (index < 0 || index >= static_cast<int>(emailPresets().size())) return;
  preset = index;
  server = emailPresets()[static_cast<std::size_t>(index)].host;
  port = QString::number(emailPresets()[static_cast<std::size_t>(index)].port);
}

bool EmailAccountForm::custom() const {
  return preset >= 0 && preset < static_cast<int>(emailPresets().size()) &&
         emailPresets()[static_cast<std::size_t>(preset)].id == QLatin1String("custom");
}

// " 587 " gives 587; "70000" parses but fails the range test and "abc" fails to parse, so both
// give 993.
int emailPortFromText(const QString& text) {
  bool ok = false;
  const qlonglong port = text.trimmed().toLongLong(&ok);
  return ok && port >= 1 && port <= 65535 ? static_cast<int>(port) : 993;
}

// The password is only checked for being present and is not put into the account, so the caller
// has to take it from the form.
std::variant<EmailAccount, QString> emailAccountFromForm(const EmailAccountForm& form, const QString& id) {
  const QString address = form.address.trimmed();
  if (address.isEmpty() || form.password.isEmpty()) return QStringLiteral("Enter the address and app password.");
  EmailAccount account;
  account.id = id;
  account.address = address;
  account.host = form.server.trimmed();
  // An index outside the list is pulled to the nearest preset, so -1 becomes 0; the list must hold
  // at least one.
  const std::size_t preset =
      static_cast<std::size_t>(std::clamp(form.preset, 0, static_cast<int>(emailPresets().size()) - 1));
  account.name = emailPresets()[preset].label;
  account.port = emailPortFromText(form.port);
  const QString user = form.username.trimmed();
  account.username = user.isEmpty() ? address : user;
  account.enabled = true;
  return account;
}

bool emailStatusIsGood(const QString& status) { return status.startsWith(QLatin1String("Connected")); }

}  // namespace mp
