/*
 * Turns the mail accounts, the messages and the settings into plain values the Inbox page can
 * show, without touching a widget. One walk over the messages opens a day row where the local date
 * changes, adds a row per mail and counts the unread ones. The messages are taken in the order
 * given, so they must come grouped by day; otherwise a day's label and its key would appear twice.
 */
#include "ui/pages/inbox/inbox_snapshot.h"

#include "core/format/date_time_format.h"
#include "core/settings/settings.h"

#include <QDate>

namespace mp {

QString avatarLetter(const QString& name) {
  const QString trimmed = name.trimmed();
  if (trimmed.isEmpty()) return QStringLiteral("?");
  const qsizetype n = trimmed.size() > 1 && trimmed.at(0).isHighSurrogate() && trimmed.at(1).isLowSurrogate() ? 2 : 1;
  return trimmed.left(n).toUpper();
}

InboxSnapshot inboxSnapshot(const QList<EmailAccount>& accounts, const QList<EmailItemPtr>& messages, bool checking,
                            const Settings& settings) {
  InboxSnapshot snap;
  snap.invitation = accounts.isEmpty();
  snap.checking = checking;
  snap.speakNew = settings.emailSpeakNew;
  // Without an account the rest keeps its defaults: messages are ignored and `empty` stays false.
  if (snap.invitation) return snap;
  for (const EmailAccount& a : accounts)
    if (a.lastError) snap.errors.append(a.address + QStringLiteral(": ") + *a.lastError);
  qsizetype unread = 0;
  snap.rows.reserve(messages.size() + 16);
  // One day's label is worked out once, however many mails it holds.
  QDate lastDate;
  QString lastLabel;
  for (const EmailItemPtr& m : messages) {
    const QDateTime local = m->date.local();
    // The empty-list test gives the first mail a label even if its date is invalid and so equals
    // the null `lastDate`.
    if (local.date() != lastDate || snap.rows.isEmpty()) {
      const QString label = fmtDay(m->date);
      lastDate = local.date();
      // Two dates with the same label text share one row, which keeps the first date's key.
      if (label != lastLabel || snap.rows.isEmpty())
        snap.rows.append({.type = InboxRow::Type::day,
                          .key = QStringLiteral("day:") + lastDate.toString(Qt::ISODate),
                          .text = label});
      lastLabel = label;
    }
    unread += !m->read;
    snap.rows.append({.type = InboxRow::Type::mail,
                      .key = m->key(),
                      .text = m->from,
                      .subject = m->subject,
                      .time = fmtTime(local.time(), settings.use24h),
                      .avatar = avatarLetter(m->from),
                      .unread = !m->read,
                      .mail = m});
  }
  snap.unread = QString::number(unread) + QStringLiteral(" unread");
  snap.empty = messages.isEmpty();
  return snap;
}

}  // namespace mp
