/*
 * Turns the bound mail service's accounts and unread list into one sentence.
 */
#include "app/mail_sentences.h"

#include "core/email/email_read_out.h"
#include "core/email/email_service.h"

namespace mp {

std::optional<QString> EmailSummary::unreadSentence() const {
  if (!_email || _email->accounts().isEmpty()) return std::nullopt;
  const QList<EmailItemPtr> unread = _email->unread();
  if (unread.isEmpty()) return QStringLiteral("No unread email.");
  // The empty list has already returned, so first() is valid, and `unread` keeps the item alive
  // while the sentence is built.
  const EmailItem& latest = *unread.first();
  return unreadEmailCount(unread.size()) + QStringLiteral(", the latest from ") + latest.from + QStringLiteral(" about ") +
         latest.subject + QStringLiteral(".");
}

}  // namespace mp
