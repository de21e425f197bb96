/*
 * Passes the assistant's mail requests straight to the EmailService, held by reference, so the
 * service must outlive this reader.
 */
#include "core/assistant/email_mail_reader.h"

#include "core/email/email_service.h"

namespace mp {

bool EmailMailReader::hasAccounts() const { return !_email.accounts().isEmpty(); }

QList<EmailItemPtr> EmailMailReader::messages() const { return _email.messages(); }

QCoro::Task<QString> EmailMailReader::loadText(EmailItemPtr item) { return _email.loadText(std::move(item)); }

}  // namespace mp
