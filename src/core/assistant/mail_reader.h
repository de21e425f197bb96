#pragma once

#include "core/email/email_item.h"

#include <QCoroTask>
#include <QList>
#include <QString>

namespace mp {

// What the assistant reads of the user's mail: whether any account is set up,
// the listed messages and the readable text of one of them.
class MailReader {
 public:
  virtual ~MailReader() = default;
  virtual bool hasAccounts() const = 0;
  // The mail list, newest first.
  virtual QList<EmailItemPtr> messages() const = 0;
  // The message's text, or a sentence saying why it could not be loaded.
  virtual QCoro::Task<QString> loadText(EmailItemPtr item) = 0;
};

}  // namespace mp
