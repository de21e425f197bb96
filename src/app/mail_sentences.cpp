#include "app/mail_sentences.h"

#include "core/email/email_service.h"
#include "core/ports/speaker.h"
#include "core/readout/pause_mark.h"

namespace mp {

namespace {

QString unreadCount(qsizetype n) {
  return QString::number(n) + QStringLiteral(" unread email") + (n == 1 ? QString() : QStringLiteral("s"));
}

}  // namespace

std::optional<QString> EmailSummary::unreadSentence() const {
  if (!_email || _email->accounts().isEmpty()) return std::nullopt;
  const QList<EmailItemPtr> unread = _email->unread();
  if (unread.isEmpty()) return QStringLiteral("No unread email.");
  const EmailItem& latest = *unread.first();
  return unreadCount(unread.size()) + QStringLiteral(", the latest from ") + latest.from + QStringLiteral(" about ") +
         latest.subject + QStringLiteral(".");
}

QCoro::Task<> readEmailsAloud(EmailService& email, Speaker& speaker) {
  const QList<EmailItemPtr> unread = email.unread();
  QString text;
  if (unread.isEmpty()) {
    text = QStringLiteral("No unread email.");
  } else {
    QStringList sentences{unreadCount(unread.size()) + QStringLiteral(".")};
    for (const EmailItemPtr& m : unread.mid(0, 8))
      sentences.append(QStringLiteral("From ") + m->from + QStringLiteral(": ") + m->subject + QStringLiteral("."));
    text = sentences.join(kPauseMark);
  }
  auto speaking = speaker.speak(text, QStringLiteral("email"), true);
  co_await std::move(speaking);
}

}  // namespace mp
