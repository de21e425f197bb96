#pragma once

#include "core/email/email_account.h"

#include <QString>

#include <variant>

namespace mp {

// What the account dialog holds while it is open.
struct EmailAccountForm {
  // Index into emailPresets(); Gmail first.
  int preset = 0;
  QString address;
  QString password;  // never trimmed
  QString server;
  QString port = QStringLiteral("993");
  QString username;

  // Picks a preset: its server and port replace the typed ones.
  void choosePreset(int index);
  bool custom() const;
};

// The port a text names: a whole number from 1 to 65535, else 993 (letters
// and numbers no port can have alike).
int emailPortFromText(const QString& text);

// The account to test: the trimmed address and server, the preset's label as
// its name, the port, the trimmed user name (empty: the address), the given
// id and enabled. "Enter the address and app password." when the trimmed
// address or the password is empty.
std::variant<EmailAccount, QString> emailAccountFromForm(const EmailAccountForm& form, const QString& id);

// "Connected." and its kin show green, every other status red.
bool emailStatusIsGood(const QString& status);

}  // namespace mp
