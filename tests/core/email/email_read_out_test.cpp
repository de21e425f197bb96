/*
 * Checks the sentences spoken for email: the summary of unread mail, the text of one email, and
 * the call that hands the summary to a speaker. The first two are plain functions from mail to
 * text, so their results are compared whole. The third runs on the fixture's service with a fake
 * speaker that records its arguments.
 */
#include "core/email/email_read_out.h"

#include "core/readout/pause_mark.h"
#include "support/email_fixture.h"
#include "support/fakes/fake_desktop.h"

#include <gtest/gtest.h>

using namespace mp;
using mp::test::await;

namespace {

EmailItemPtr readOutMail(int n, bool read = false) {
  auto m = std::make_shared<EmailItem>();
  m->accountId = QStringLiteral("a");
  m->uid = n;
  m->from = QStringLiteral("Sender %1").arg(n);
  m->subject = QStringLiteral("Subject %1").arg(n);
  m->date = Time::fromLocal(2026, 12, 16, 8, 0) - minutes(n);
  m->read = read;
  return m;
}

QList<EmailItemPtr> readOutMails(int count) {
  QList<EmailItemPtr> out;
  for (int i = 1; i <= count; ++i) out.append(readOutMail(i));
  return out;
}

TEST(UnreadReadOut, CountsAllAndNamesTheFirstEight) {
  EXPECT_EQ(unreadReadOut({}), "No unread email.");
  EXPECT_EQ(unreadReadOut(readOutMails(1)), QStringLiteral("1 unread email.") + kPauseMark +
                                                QStringLiteral("From Sender 1: Subject 1."));
  // Eleven emails give nine parts: the count, then one sentence for each of the first eight. The
  // count still says 11, so the limit applies to the names alone.
  const QStringList eleven = unreadReadOut(readOutMails(11)).split(kPauseMark);
  ASSERT_EQ(eleven.size(), 9);
  EXPECT_EQ(eleven.first(), "11 unread emails.");
  EXPECT_EQ(eleven[1], "From Sender 1: Subject 1.");
  EXPECT_EQ(eleven.last(), "From Sender 8: Subject 8.");
}

TEST(EmailReadOut, CutsTheTextAfter1500Characters) {
  const EmailItem mail = *readOutMail(1);
  const QString head = QStringLiteral("Email from Sender 1. Subject 1.") + kPauseMark;
  const QString exact(1500, QLatin1Char('x'));
  EXPECT_EQ(emailReadOut(mail, exact), head + exact);
  // 1500 characters pass unchanged; a 1501st is replaced by the ellipsis.
  EXPECT_EQ(emailReadOut(mail, exact + QLatin1Char('y')), head + exact + QStringLiteral("…"));
  // An emoji across the cut is dropped whole, not halved.
  const QString emoji = QString(1499, QLatin1Char('x')) + QString::fromUtf8("😀") + QStringLiteral("tail");
  // The emoji takes two UTF-16 units, at indexes 1499 and 1500, so a plain cut at 1500 would keep
  // half of it. The text ends at 1499 units instead.
  EXPECT_EQ(emailReadOut(mail, emoji), head + QString(1499, QLatin1Char('x')) + QStringLiteral("…"));
}

class ReadEmailsAloudTest : public test::EmailFixture {};

TEST_F(ReadEmailsAloudTest, SpeaksAsAskedEmailSpeech) {
  test::FakeSpeaker speaker;
  QStringList said;
  speaker.onSpeak = [&](QString text, QString source, bool asked) -> QCoro::Task<> {
    said << text + QLatin1Char('|') + source + (asked ? QStringLiteral("|asked") : QString());
    co_return;
  };
  await(readEmailsAloud(*service, &speaker));
  EXPECT_EQ(said, QStringList{"No unread email.|email|asked"});
  // Without a speaker nothing is said and nothing fails.
  await(readEmailsAloud(*service, nullptr));
}

}  // namespace
