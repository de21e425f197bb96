#pragma once

#include "core/ports/mail_summary.h"

namespace mp {

class EmailService;

// What the spoken summaries say about unread mail; nothing until the mail
// service is set, and nothing without an account.
class EmailSummary final : public MailSummary {
 public:
  void bind(EmailService* email) { _email = email; }
  std::optional<QString> unreadSentence() const override;

 private:
  EmailService* _email = nullptr;
};

}  // namespace mp
