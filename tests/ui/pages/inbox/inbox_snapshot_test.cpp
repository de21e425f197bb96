/*
 * Checks the functions that turn mails, accounts and settings into the rows, labels, menu entries
 * and reminder of the mail pages, with no widget and no server. Each test first fixes the clock,
 * because labels such as Today and the due time depend on the current time. Small builders then
 * make the input, and helpers flatten the result into a list of strings, so one comparison covers
 * both order and content.
 */
#include "ui/pages/inbox/inbox_snapshot.h"

#include "core/records/reminder.h"
#include "core/settings/settings.h"
#include "support/fake_time.h"
#include "support/qstring_printer.h"
#include "ui/pages/inbox/email_quick_snapshot.h"

#include <gtest/gtest.h>

using namespace mp;

namespace {

// The UID also gives the key and the subject: 4 becomes "a:4" and "Subject 4". Mails count as read
// unless told otherwise, so an unread one stands out at the call.
EmailItemPtr snapMail(std::int64_t uid, Time date, const QString& from = QStringLiteral("Ann"), bool read = true) {
  auto m = std::make_shared<EmailItem>();
  m->accountId = QStringLiteral("a");
  m->uid = uid;
  m->from = from;
  m->fromAddress = QStringLiteral("ann@example.org");
  m->subject = QStringLiteral("Subject %1").arg(uid);
  m->date = date;
  m->read = read;
  return m;
}

EmailAccount snapAccount(const QString& address, std::optional<QString> error = std::nullopt) {
  EmailAccount a;
  a.id = address;
  a.address = address;
  a.lastError = std::move(error);
  return a;
}

// Day rows are marked with "# " and mail rows start with their avatar, so a label can't be
// mistaken for a sender.
QStringList rowTexts(const InboxSnapshot& s) {
  QStringList out;
  for (const InboxRow& r : s.rows)
    out << (r.type == InboxRow::Type::day ? QStringLiteral("# ") + r.text : r.avatar + QLatin1Char(' ') + r.text);
  return out;
}

TEST(InboxSnapshot, DayLabelsAvatarsAndCounts) {
  test::FakeTime ft{Time::fromLocal(2026, 12, 16, 15, 0)};
  Settings settings;
  settings.use24h = true;
  // Listed newest first, and the rows are expected in this same order. The senders cover a
  // lower-case name, no name at all, an emoji and an accented letter.
  const QList<EmailItemPtr> mails{
      snapMail(4, Time::fromLocal(2026, 12, 16, 14, 5), QStringLiteral("ann"), false),
      snapMail(3, Time::fromLocal(2026, 12, 16, 9, 30), QString()),
      snapMail(2, Time::fromLocal(2026, 12, 15, 22, 0), QString::fromUtf8("😀 Emoji Co"), false),
      snapMail(1, Time::fromLocal(2026, 12, 1, 8, 0), QStringLiteral("élodie")),
  };
  const InboxSnapshot s = inboxSnapshot({snapAccount("me@x.org"), snapAccount("b@y.org", "Boom")}, mails, false,
                                        settings);
  EXPECT_FALSE(s.invitation);
  EXPECT_FALSE(s.empty);
  // Four mails on three days give seven rows. The avatar is the first character in upper case,
  // also for é. An emoji is kept whole although it takes two QChars, and a missing name gives a
  // question mark.
  EXPECT_EQ(rowTexts(s), (QStringList{"# Today", "A ann", "? ", "# Yesterday", QString::fromUtf8("😀 😀 Emoji Co"),
                                      "# Tue 1 Dec", QString::fromUtf8("É élodie")}));
  EXPECT_EQ(s.rows[1].time, "14:05");
  EXPECT_TRUE(s.rows[1].unread);
  EXPECT_EQ(s.rows[1].key, "a:4");
  EXPECT_EQ(s.unread, "2 unread");
  EXPECT_EQ(s.errors, QStringList{"b@y.org: Boom"});

  settings.use24h = false;
  // The same mail of 14:05 on the 12-hour clock. Row 0 is the day label, so the first mail is row
  // 1.
  EXPECT_EQ(inboxSnapshot({snapAccount("me@x.org")}, mails, true, settings).rows[1].time, "2:05 PM");
}

TEST(InboxSnapshot, InvitationAndEmptyInbox) {
  test::FakeTime ft{Time::fromLocal(2026, 12, 16, 15, 0)};
  const InboxSnapshot none = inboxSnapshot({}, {}, false, Settings{});
  EXPECT_TRUE(none.invitation);
  // An account without mail is a different state from no account: the page is empty but does not
  // invite, and it still reports the error and the running check.
  const InboxSnapshot empty = inboxSnapshot({snapAccount("me@x.org", "Could not reach")}, {}, true, Settings{});
  EXPECT_FALSE(empty.invitation);
  EXPECT_TRUE(empty.empty);
  EXPECT_TRUE(empty.checking);
  EXPECT_EQ(empty.unread, "0 unread");
  EXPECT_EQ(empty.errors, QStringList{"me@x.org: Could not reach"});
}

QStringList menuKeys(const QList<MenuEntry>& entries) {
  QStringList out;
  for (const MenuEntry& e : entries) out << e.key + QLatin1Char('=') + e.label;
  return out;
}

TEST(EmailMenu, EntriesByLinkAndUnreadCount) {
  test::FakeTime ft{Time::fromLocal(2026, 12, 16, 15, 0)};
  const EmailItemPtr unread = snapMail(1, now(), QStringLiteral("Ann"), false);
  // Without a web link there is no browser entry, and a single unread mail gets no entry for
  // marking all.
  EXPECT_EQ(menuKeys(emailMenuEntries(*unread, std::nullopt, 1)),
            (QStringList{"pindle=Open in Mirel Pindle", "read=Mark as read", "remove=Remove from Mirel Pindle",
                         "aloud=Read aloud", "follow=Follow up tomorrow"}));
  const QStringList two = menuKeys(emailMenuEntries(*snapMail(2, now()), QStringLiteral("Gmail"), 2));
  EXPECT_EQ(two.first(), "web=Open in Gmail");
  // The browser entry comes first and moves the others down by one, so the read entry is at index
  // 2. Its label is reversed because this mail is already read.
  EXPECT_EQ(two[2], "read=Mark as unread");
  EXPECT_EQ(two.last(), "allread=Mark all 2 as read");
  EXPECT_EQ(emailMenuTitle(*unread), "Ann: Subject 1");
}

TEST(EmailFollowUp, DueTheNextMorningWithWhoAndWhat) {
  test::FakeTime ft{Time::fromLocal(2027, 1, 31, 18, 30)};
  EmailItemPtr mail = snapMail(7, Time::fromLocal(2027, 1, 30, 10, 0));
  mail->subject = QStringLiteral("Quote for the roof");
  const ReminderPtr r = emailFollowUp(*mail, now());
  EXPECT_EQ(r->title, "Follow up: Quote for the roof");
  EXPECT_EQ(r->kind, ItemKind::followup);
  EXPECT_EQ(r->listId, ItemKindX::defaultList(ItemKind::followup));
  // The day after 31 January is 1 February. The time is set to 9:00 whatever the hour now, here
  // 18:30.
  EXPECT_EQ(r->due, Time::fromLocal(2027, 2, 1, 9, 0));
  EXPECT_EQ(r->meta.value(u"person"), "Ann");
  EXPECT_EQ(r->meta.value(u"channel"), "email");
  EXPECT_EQ(r->meta.value(u"contact"), "ann@example.org");
  EXPECT_EQ(r->meta.value(u"about"), "Quote for the roof");
  EXPECT_EQ(r->meta.value(u"source"), "Email Yesterday");
  // The tag at the end is the mail's key, account a and UID 7, which ties the prompt to this one
  // mail.
  EXPECT_EQ(emailAskPrompt(*mail),
            "About the email from Ann (ann@example.org) titled \"Quote for the roof\": summarise it and suggest any "
            "follow-ups, reminders or warranties I should add. [email:a:7]");
}

}  // namespace
