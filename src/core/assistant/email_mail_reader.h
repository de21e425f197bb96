#pragma once

#include "core/assistant/mail_reader.h"

namespace mp {

class EmailService;

// The assistant's view of the mail service.
class EmailMailReader final : public MailReader {
 public:
  explicit EmailMailReader(EmailService& email) : _email(email) {}

  bool hasAccounts() const override;
  QList<EmailItemPtr> messages() const override;
  QCoro::Task<QString> loadText(EmailItemPtr item) override;

 private:
  EmailService& _email;
};

}  // namespace mp
