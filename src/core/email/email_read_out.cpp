/*
 * Builds the sentences spoken for mail, either a summary of the unread list or one message, and
 * hands the summary to the speaker.
 */
#include "core/email/email_read_out.h"

#include "core/email/email_service.h"
#include "core/ports/speaker.h"
#include "core/readout/pause_mark.h"

#include <QStringList>

namespace mp {

QString unreadEmailCount(qsizetype count) {
  return QString::number(count) + QStringLiteral(" unread email") + (count == 1 ? QString() : QStringLiteral("s"));
}

QString unreadReadOut(const QList<EmailItemPtr>& unread) {
  if (unread.isEmpty()) return QStringLiteral("No unread email.");
  QStringList sentences{unreadEmailCount(unread.size()) + QStringLiteral(".")};
  // mid(0, 8) gives what there is when fewer are unread. With 12 unread the count still says 12,
  // and eight are read out.
  for (const EmailItemPtr& m : unread.mid(0, 8))
    sentences.append(QStringLiteral("From ") + m->from + QStringLiteral(": ") + m->subject + QStringLiteral("."));
  return sentences.join(kPauseMark);
}

QCoro::Task<> readEmailsAloud(EmailService& email, Speaker* speaker) {
  const QString text = unreadReadOut(email.unread());
  if (!speaker) co_return;
  auto speaking = speaker->speak(text, QStringLiteral("email"), true);
  co_await std::move(speaking);
}

// The two early returns make n - 1 and n valid positions for the surrogate test. With n = 5 and a
// pair at positions 4 and 5, the cut moves to 4.
QString leftWhole(const QString& text, qsizetype n) {
  if (n <= 0) return {};
  if (text.size() <= n) return text;
  if (text.at(n - 1).isHighSurrogate() && text.at(n).isLowSurrogate()) --n;
  return text.left(n);
}

QString emailReadOut(const EmailItem& mail, const QString& text) {
  // The ellipsis comes on top of the limit, so a cut body can reach 1501 characters.
  const QString body =
      text.size() > kEmailReadOutChars ? leftWhole(text, kEmailReadOutChars) + QStringLiteral("…") : text;
  return QStringLiteral("Email from ") + mail.from + QStringLiteral(". ") + mail.subject + QStringLiteral(".") +
         kPauseMark + body;
}

}  // namespace mp
