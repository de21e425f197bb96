#pragma once

#include "core/ports/mail_summary.h"

#include <QCoroTask>

namespace mp {

class EmailService;
class Speaker;

// What the spoken summaries say about unread mail; nothing until the mail
// service is set, and nothing without an account.
class EmailSummary final : public MailSummary {
 public:
  void bind(EmailService* email) { _email = email; }
  std::optional<QString> unreadSentence() const override;

 private:
  EmailService* _email = nullptr;
};

// Reads the unread mail aloud as asked speech: the count, then up to eight
// "From <sender>: <subject>." sentences, or "No unread email.".
QCoro::Task<> readEmailsAloud(EmailService& email, Speaker& speaker);

}  // namespace mp
