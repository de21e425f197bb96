/*
 * Builds the texts and records behind the mail actions from plain values, without touching widgets
 * or services. The menu entries carry keys that showEmailMenu compares with its own literals, so a
 * key has to change in both places. Labels depend on the mail's read flag, the web mail service's
 * name and the number of unread mails. The follow-up reminder is only built here; storing it is up
 * to the caller.
 */
#include "ui/pages/inbox/email_quick_snapshot.h"

#include "core/format/date_time_format.h"
#include "core/records/reminder.h"
#include "core/settings/settings.h"

namespace mp {

QList<MenuEntry> emailMenuEntries(const EmailItem& mail, const std::optional<QString>& serviceName,
                                  qsizetype unreadCount) {
  QList<MenuEntry> entries;
  // A missing service name means the mail has no web address, so there is nothing to open.
  if (serviceName)
    entries << MenuEntry{.key = QStringLiteral("web"), .label = QStringLiteral("Open in ") + *serviceName,
                         .icon = QStringLiteral("open_in_new")};
  entries << MenuEntry{.key = QStringLiteral("pindle"), .label = QStringLiteral("Open in Mirel Pindle"),
                       .icon = QStringLiteral("mail")}
          << MenuEntry{.key = QStringLiteral("read"),
                       .label = mail.read ? QStringLiteral("Mark as unread") : QStringLiteral("Mark as read"),
                       .icon = mail.read ? QStringLiteral("mark_email_unread") : QStringLiteral("mark_email_read")}
          << MenuEntry{.key = QStringLiteral("remove"), .label = QStringLiteral("Remove from Mirel Pindle"),
                       .icon = QStringLiteral("delete_outline")}
          << MenuEntry{.key = QStringLiteral("aloud"), .label = QStringLiteral("Read aloud"),
                       .icon = QStringLiteral("record_voice_over")}
          << MenuEntry{.key = QStringLiteral("follow"), .label = QStringLiteral("Follow up tomorrow"),
                       .icon = QStringLiteral("reply")};
  // One unread mail gives no such entry; two give "Mark all 2 as read".
  if (unreadCount >= 2)
    entries << MenuEntry{.key = QStringLiteral("allread"),
                         .label = QStringLiteral("Mark all %1 as read").arg(unreadCount),
                         .icon = QStringLiteral("done_all")};
  return entries;
}

QString emailMenuTitle(const EmailItem& mail) { return mail.from + QStringLiteral(": ") + mail.subject; }

ReminderPtr emailFollowUp(const EmailItem& mail, Time at) {
  auto r = std::make_shared<Reminder>();
  r->title = QStringLiteral("Follow up: ") + mail.subject;
  r->kind = ItemKind::followup;
  r->listId = ItemKindX::defaultList(ItemKind::followup);
  // Counted by calendar day, not by 24 hours: asked at 23:50 on the 4th it is due on the 5th at
  // 09:00, asked at 00:10 on the 5th it is due on the 6th.
  r->due = Time::fromLocal(at.date().addDays(1), QTime(9, 0));
  // Keeps the sender, address and subject with the reminder, so it still says what it is about
  // without the mail.
  r->meta = MetaMap{{QStringLiteral("person"), mail.from},
                    {QStringLiteral("channel"), QStringLiteral("email")},
                    {QStringLiteral("contact"), mail.fromAddress},
                    {QStringLiteral("about"), mail.subject},
                    {QStringLiteral("source"), QStringLiteral("Email ") + fmtDay(mail.date)}};
  return r;
}

QString emailAskPrompt(const EmailItem& mail) {
  // The closing tag holds the mail's key, which ties the prompt to this one mail even when
  // subjects repeat.
  return QStringLiteral("About the email from ") + mail.from + QStringLiteral(" (") + mail.fromAddress +
         QStringLiteral(") titled \"") + mail.subject +
         QStringLiteral("\": summarise it and suggest any follow-ups, reminders or warranties I should add. [email:") +
         mail.key() + QStringLiteral("]");
}

QString emailRemovedText(const EmailItem& mail) { return QStringLiteral("Removed from Mirel Pindle: ") + mail.subject; }

QString emailFollowUpText(const EmailItem& mail) {
  return QStringLiteral("Follow-up added for tomorrow: ") + mail.subject;
}

EmailReaderSnapshot emailReaderSnapshot(const EmailItem& mail, const std::optional<QString>& serviceName,
                                        const Settings& settings) {
  EmailReaderSnapshot snap;
  snap.title = mail.subject;
  snap.from = mail.from + QStringLiteral(" <") + mail.fromAddress + QStringLiteral(">");
  snap.when = fmtDue(mail.date, settings);
  snap.readLabel = mail.read ? QStringLiteral("Mark as unread") : QStringLiteral("Mark as read");
  // Left unset without a service, which makes the reader hide its button.
  if (serviceName) snap.openIn = QStringLiteral("Open in ") + *serviceName;
  return snap;
}

}  // namespace mp
