// Mail checking against a private Dovecot on loopback.
#include "core/email/email_service.h"

#include "core/email/imap/imap_client.h"
#include "support/dovecot_server.h"
#include "support/email_fixture.h"
#include "support/loopback_http_server.h"
#include "support/qstring_printer.h"
#include "support/task_probe.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace mp;
using mp::test::await;

namespace {

const QString kSignIn = "Sign-in failed. Use an app password (not your normal password).";
const QString kReach = "Could not reach the mail server. Check the server name and your connection.";
// The quote and the backslash both need escaping inside an IMAP quoted string, and "é" is outside
// ASCII, so this password only works if login encodes it properly.
const QString kOddPassword = QString::fromUtf8("qu\"ote\\back é");

// The headers must end with a newline of their own; the one added here then forms the blank line
// that separates headers from body.
QByteArray mail(const QByteArray& headers, const QByteArray& body = "Hello there.\n") {
  return headers + "\n" + body;
}

// The number goes into sender, subject and Message-ID alike, so a test can tell from any of them
// which delivery it is looking at.
QByteArray simple(int n) {
  return mail("From: Sender " + QByteArray::number(n) + " <s" + QByteArray::number(n) +
              "@example.test>\nSubject: Message " + QByteArray::number(n) +
              "\nDate: Tue, 15 Dec 2026 10:00:00 +0000\nMessage-ID: <m" + QByteArray::number(n) + "@example.test>\n");
}

// Gives each test its own Dovecot with four users and an email service that trusts its
// certificate. The account id is the user name, so message keys read "ann:1" and passwords are
// stored under "mail:ann".
class EmailImapTest : public test::EmailFixture {
 protected:
  void SetUp() override {
    // Skipping in SetUp also keeps the test body from running, so a machine without Dovecot
    // reports skipped tests and not failures.
    if (const auto why = test::DovecotServer::missing()) GTEST_SKIP() << "no Dovecot: " << why->toStdString();
    server = std::make_unique<test::DovecotServer>(std::vector<std::pair<QString, QString>>{
        {"ann", "pw-ann"}, {"bob", "pw-bob"}, {"empty", "pw-empty"}, {"odd", kOddPassword}});
    ASSERT_TRUE(server->running()) << server->error().toStdString();
    // Opens the service again with the test authority. Without it the TLS connection is refused
    // and each check ends in kReach.
    reopen(trusting());
  }

  ImapClient::Options trusting() const { return {.authorities = test::LoopbackHttpServer::testCa()}; }

  EmailAccount imapAccount(const QString& user) {
    EmailAccount a = account(user, QStringLiteral("127.0.0.1"));
    a.port = server->port();
    a.username = user;
    return a;
  }
  // Adds the account with its password from the server's users.
  EmailAccount add(const QString& user, const QString& password) {
    const EmailAccount a = imapAccount(user);
    await(service->upsert(a, password));
    return a;
  }
  QStringList keys(const QList<EmailItemPtr>& items) const {
    QStringList out;
    for (const auto& m : items) out.append(m->key());
    return out;
  }
  QStringList subjects(const QList<EmailItemPtr>& items) const {
    QStringList out;
    for (const auto& m : items) out.append(m->subject);
    return out;
  }
  // Looks the message up afresh, since a check can put a new item in place of the old one. Null
  // means it is not in the list, which the tests on hidden messages rely on.
  EmailItemPtr listed(const QString& key) const {
    for (const auto& m : service->messages())
      if (m->key() == key) return m;
    return nullptr;
  }
  // The flags of one UID as a second session sees them.
  QList<QByteArray> flagsOf(const QString& user, const QString& password, std::uint64_t uid) {
    // Goes round the service with its own connection, so the answer is what the server has stored
    // and not what the service believes. A UID that is not found gives an empty list, just like a
    // message without flags.
    ImapClient client(trusting());
    await(client.connectTls("127.0.0.1", server->port()));
    await(client.login(user, password));
    await(client.selectInbox());
    const auto fetched = await(client.fetch(QByteArray::number(uid), "(FLAGS)", true));
    await(client.logout());
    return fetched.empty() ? QList<QByteArray>{} : fetched.front().flags;
  }

  std::unique_ptr<test::DovecotServer> server;
};

TEST_F(EmailImapTest, InboxesOfNoneTenAndAHundred) {
  // The last argument delivers the message as already read: for ann that is every even number, for
  // bob all of them. This is why only ann's five odd messages are reported as new.
  for (int i = 1; i <= 10; ++i) server->deliver("ann", simple(i), i % 2 == 0);
  for (int i = 1; i <= 100; ++i) server->deliver("bob", simple(i), true);
  add("ann", "pw-ann");
  add("bob", "pw-bob");
  add("empty", "pw-empty");
  QList<EmailItemPtr> reported;
  service->onNew = [&](const QList<EmailItemPtr>& items) { reported = items; };

  const QList<EmailItemPtr> found = await(service->checkAll());
  for (const auto& a : service->accounts()) {
    EXPECT_EQ(a.lastError, std::nullopt) << a.id.toStdString();
    EXPECT_EQ(a.lastCheck, ft.now());
  }
  QList<std::int64_t> annUids, bobUids;
  for (const auto& m : service->messages()) (m->accountId == "ann" ? annUids : bobUids).append(m->uid);
  std::sort(annUids.begin(), annUids.end());
  std::sort(bobUids.begin(), bobUids.end());
  EXPECT_EQ(annUids.size(), 10);
  EXPECT_EQ(annUids.front(), 1);
  // Only the newest part of a large inbox is listed: of UIDs 1 to 100 those from 60 to 100 remain,
  // which is 100 - 60 + 1 = 41 messages.
  EXPECT_EQ(bobUids.size(), 41);
  EXPECT_EQ(bobUids.front(), 60);
  EXPECT_EQ(bobUids.back(), 100);
  EXPECT_EQ(keys(found), (QStringList{"ann:1", "ann:3", "ann:5", "ann:7", "ann:9"}));  // unread, server order
  EXPECT_EQ(keys(reported), keys(found));
  EXPECT_FALSE(service->checking());

  const EmailItemPtr one = listed("ann:1");
  ASSERT_TRUE(one);
  EXPECT_EQ(one->from, "Sender 1");
  EXPECT_EQ(one->fromAddress, "s1@example.test");
  EXPECT_EQ(one->subject, "Message 1");
  EXPECT_EQ(one->date, Time::fromLocal(2026, 12, 15, 10, 0));
  EXPECT_EQ(one->messageId, "<m1@example.test>");
  EXPECT_FALSE(one->read);
  EXPECT_TRUE(listed("ann:2")->read);

  EXPECT_TRUE(await(service->checkAll()).isEmpty());  // nothing new the second time
}

TEST_F(EmailImapTest, EncodedHeadersAndMissingOnes) {
  // UIDs follow the order of delivery, so the four mails below become "ann:1" to "ann:4".
  server->deliver("ann", mail("From: =?UTF-8?B?w4VzYSBOw6R0?= <asa@example.test>\n"
                              "Subject: =?UTF-8?Q?Gr=C3=BC=C3=9Fe_aus_K=C3=B6ln?=\n"
                              "Date: Wed, 16 Dec 2026 08:30:00 +0100\n"));
  server->deliver("ann", mail("From: =?ISO-8859-1?Q?Ren=E9?= <rene@example.test>\n"
                              "Subject: =?ISO-8859-1?Q?Caf=E9_cr=E8me?=\n"));
  server->deliver("ann", mail("From: <bare@example.test>\nSubject:   \n"));
  server->deliver("ann", mail("Subject: nobody\n"));
  add("ann", "pw-ann");
  await(service->checkAll());
  ASSERT_EQ(service->messages().size(), 4);
  EXPECT_EQ(listed("ann:1")->from, "Åsa Nät");
  EXPECT_EQ(listed("ann:1")->subject, "Grüße aus Köln");
  // 08:30 at +0100 is 07:30 UTC, so this fails if the offset in the header is ignored.
  EXPECT_EQ(listed("ann:1")->date, Time::fromMs(QDateTime(QDate(2026, 12, 16), QTime(7, 30), QTimeZone::utc()).toMSecsSinceEpoch()));
  EXPECT_EQ(listed("ann:2")->from, "René");
  EXPECT_EQ(listed("ann:2")->subject, "Café crème");
  EXPECT_EQ(listed("ann:2")->date, ft.now());  // no date: the time of the check
  // Without a display name the bare address serves as the sender; with no From header at all it is
  // "Unknown" and the address stays empty. A subject of spaces only counts as missing.
  EXPECT_EQ(listed("ann:3")->from, "bare@example.test");
  EXPECT_EQ(listed("ann:3")->subject, "(no subject)");
  EXPECT_EQ(listed("ann:4")->from, "Unknown");
  EXPECT_EQ(listed("ann:4")->fromAddress, "");
  EXPECT_EQ(listed("ann:4")->messageId, "");
}

TEST_F(EmailImapTest, WhatCountsAsNew) {
  for (int i = 1; i <= 3; ++i) server->deliver("ann", simple(i));
  add("ann", "pw-ann");
  EXPECT_EQ(keys(await(service->checkAll())), (QStringList{"ann:1", "ann:2", "ann:3"}));

  // Marked unread by the user: not reported again. Hidden: neither listed nor new.
  ASSERT_EQ(await(service->markRead(listed("ann:2"))), std::nullopt);
  // Makes ann:2 unread on the server again, so being unread is not enough to be new: the next
  // check reports just the two fresh deliveries.
  ASSERT_EQ(await(service->markRead(listed("ann:2"), false)), std::nullopt);
  server->deliver("ann", simple(4));
  server->deliver("ann", simple(5));
  EXPECT_EQ(keys(await(service->checkAll())), (QStringList{"ann:4", "ann:5"}));
  service->hide(listed("ann:5"));
  server->deliver("ann", simple(6));
  EXPECT_EQ(keys(await(service->checkAll())), QStringList{"ann:6"});
  EXPECT_FALSE(listed("ann:5"));

  // Across a restart the stored list is not new; a fresh delivery is.
  reopen(trusting());
  server->deliver("ann", simple(7));
  EXPECT_EQ(keys(await(service->checkAll())), QStringList{"ann:7"});
  EXPECT_FALSE(listed("ann:5"));
  // Seven were delivered and ann:5 stays hidden across the restart, which leaves six.
  EXPECT_EQ(service->messages().size(), 6);
}

TEST_F(EmailImapTest, DisabledAndFailingAccountsKeepTheirLists) {
  server->deliver("ann", simple(1));
  server->deliver("bob", simple(1));
  add("ann", "pw-ann");
  add("bob", "pw-bob");
  await(service->checkAll());
  ASSERT_EQ(service->messages().size(), 2) << service->account("ann")->lastError.value_or("ann: no error").toStdString()
                                           << "; " << service->account("bob")->lastError.value_or("bob: no error").toStdString();
  // Taken before the clock moves on, so that an unchanged lastCheck below really shows that no
  // later check succeeded.
  const Time firstCheck = ft.now();
  ft.jumpClock(minutes(1));  // the timers' checks stay out of the way

  EmailAccount ann = *service->account("ann");
  ann.enabled = false;
  await(service->upsert(ann));
  // Replaces only the stored password. The account itself stays as it was, and its next sign-in
  // fails.
  await(secrets->set("mail:bob", QStringLiteral("wrong")));
  server->deliver("ann", simple(2));
  server->deliver("bob", simple(2));
  // Empty for two reasons: ann is disabled and skipped, bob cannot sign in. Both keep the message
  // listed earlier, and only bob gets an error.
  EXPECT_TRUE(await(service->checkAll()).isEmpty());
  EXPECT_EQ(service->messages().size(), 2);
  EXPECT_EQ(service->account("ann")->lastCheck, firstCheck);
  EXPECT_EQ(service->account("bob")->lastCheck, firstCheck);
  EXPECT_EQ(service->account("bob")->lastError, kSignIn);

  await(secrets->set("mail:bob", QStringLiteral("pw-bob")));
  // The message that arrived while sign-in failed is still reported as new once the password
  // works, and the old error is cleared. ann:2 stays out because ann is still disabled.
  EXPECT_EQ(keys(await(service->checkAll())), QStringList{"bob:2"});
  EXPECT_EQ(service->account("bob")->lastError, std::nullopt);

  await(secrets->set("mail:bob", std::nullopt));
  await(service->checkAll());
  EXPECT_EQ(service->account("bob")->lastError, "Exception: No app password saved for bob@example.test.");
}

TEST_F(EmailImapTest, MarksReachTheServer) {
  server->deliver("ann", simple(1));
  server->deliver("ann", simple(2));
  server->deliver("bob", simple(1));
  add("ann", "pw-ann");
  add("bob", "pw-bob");
  await(service->checkAll());

  EXPECT_EQ(await(service->markRead(listed("ann:1"))), std::nullopt);
  EXPECT_TRUE(listed("ann:1")->read);
  // Checked both in the list and through a second session, as a flag changed only locally would
  // pass the first check alone.
  EXPECT_TRUE(flagsOf("ann", "pw-ann", 1).contains("\\Seen"));
  EXPECT_EQ(await(service->markRead(listed("ann:1"), false)), std::nullopt);
  EXPECT_FALSE(flagsOf("ann", "pw-ann", 1).contains("\\Seen"));

  // A server failure puts the flag back.
  await(secrets->set("mail:ann", QStringLiteral("wrong")));
  EXPECT_EQ(await(service->markRead(listed("ann:1"))), kSignIn);
  EXPECT_FALSE(listed("ann:1")->read);

  // Two accounts, the second failing: the first stays read, the second goes back.
  await(secrets->set("mail:ann", QStringLiteral("pw-ann")));
  await(secrets->set("mail:bob", QStringLiteral("wrong")));
  // Reset so that only notifications from the following call are counted.
  notified = 0;
  EXPECT_EQ(await(service->markAllRead(service->unread())), kSignIn);
  EXPECT_TRUE(listed("ann:1")->read);
  EXPECT_TRUE(listed("ann:2")->read);
  EXPECT_FALSE(listed("bob:1")->read);
  EXPECT_TRUE(flagsOf("ann", "pw-ann", 2).contains("\\Seen"));
  EXPECT_GE(notified, 3);

  // Nothing unread: no session, still saved and told.
  notified = 0;
  EXPECT_EQ(await(service->markAllRead({listed("ann:1")})), std::nullopt);
  EXPECT_EQ(notified, 1);

  // Works on a copy, so the changed account id does not touch the item in the service's list.
  auto gone = std::make_shared<EmailItem>(*listed("bob:1"));
  gone->accountId = "nobody";
  EXPECT_EQ(await(service->markRead(gone)), "That email account was removed.");
  EXPECT_FALSE(gone->read);
}

TEST_F(EmailImapTest, LoadsReadableTexts) {
  // The plain part wins over the HTML one. The "=" at the line end is a soft break, so "soft=" and
  // "-broken." join up, and the quoted line and the signature after "-- " are left out.
  server->deliver("ann", mail("Subject: qp\nMIME-Version: 1.0\n"
                              "Content-Type: multipart/alternative; boundary=\"b\"\n",
                              "--b\nContent-Type: text/plain; charset=utf-8\nContent-Transfer-Encoding: quoted-printable\n\n"
                              "Gr=C3=BC=C3=9Fe, a long line that is soft=\n-broken.\n> quoted\n-- \nsig\n"
                              "--b\nContent-Type: text/html; charset=utf-8\n\n<p>html</p>\n--b--\n"));
  server->deliver("ann", mail("Subject: b64\nMIME-Version: 1.0\nContent-Type: text/plain; charset=utf-8\n"
                              "Content-Transfer-Encoding: base64\n",
                              QByteArray("Base64 body ✓\n").toBase64() + "\n"));
  // Bytes 0x93 and 0x94 are curly quotes and 0x80 is the euro sign in windows-1252, so reading
  // them as UTF-8 or Latin-1 would give a different text.
  server->deliver("ann", mail("Subject: 1252\nMIME-Version: 1.0\nContent-Type: text/plain; charset=windows-1252\n"
                              "Content-Transfer-Encoding: 8bit\n",
                              "\x93Quoted\x94 \x80 5\n"));
  // The title is dropped, each paragraph gets its own line, and the line break inside a paragraph
  // becomes a space.
  server->deliver("ann", mail("Subject: html\nMIME-Version: 1.0\nContent-Type: text/html; charset=utf-8\n",
                              "<html><head><title>T</title></head><body><p>Fr&ouml;sche</p><p>This\nis a test</p></body></html>\n"));
  // A plain part with nothing but white space counts as absent, so the text comes from the HTML
  // part.
  server->deliver("ann", mail("Subject: blank\nMIME-Version: 1.0\nContent-Type: multipart/alternative; boundary=\"z\"\n",
                              "--z\nContent-Type: text/plain\n\n   \n\n--z\nContent-Type: text/html\n\n<div>From HTML</div>\n--z--\n"));
  add("ann", "pw-ann");
  await(service->checkAll());

  const std::pair<const char*, QString> expected[] = {
      {"ann:1", "Grüße, a long line that is soft-broken."},
      {"ann:2", "Base64 body ✓"},
      {"ann:3", "“Quoted” € 5"},
      {"ann:4", "Frösche\nThis is a test"},
      {"ann:5", "From HTML"},
  };
  for (const auto& [key, text] : expected) {
    EmailItemPtr item = listed(key);
    ASSERT_TRUE(item) << key;
    EXPECT_EQ(await(service->loadText(item)), text) << key;
    EXPECT_EQ(item->text, text);
  }
  // Fetching a body over IMAP can set \Seen by itself; loading a text must leave the message
  // unread on the server.
  EXPECT_FALSE(flagsOf("ann", "pw-ann", 1).contains("\\Seen"));

  // Cached texts come back without a session and carry over a check.
  await(secrets->set("mail:ann", QStringLiteral("wrong")));
  // With a wrong password stored, any sign-in would fail, so getting the text proves that it came
  // from the cache.
  EXPECT_EQ(await(service->loadText(listed("ann:2"))), "Base64 body ✓");
  await(secrets->set("mail:ann", QStringLiteral("pw-ann")));
  await(service->checkAll());
  EXPECT_EQ(listed("ann:2")->text, QString("Base64 body ✓"));

  // A failed load leaves the text unset so a later call tries again.
  auto fresh = std::make_shared<EmailItem>(*listed("ann:3"));
  fresh->text.reset();
  await(secrets->set("mail:ann", QStringLiteral("wrong")));
  EXPECT_EQ(await(service->loadText(fresh)), "Could not load this message: " + kSignIn);
  EXPECT_FALSE(fresh->text);
  fresh->accountId = "nobody";
  // For an account that no longer exists the result is an empty text, not the "Could not load"
  // sentence.
  EXPECT_EQ(await(service->loadText(fresh)), "");
}

TEST_F(EmailImapTest, ATextLoadedDuringACheckLandsOnTheNewItem) {
  server->deliver("ann", mail("Subject: a\n", "Body A\n"));
  add("ann", "pw-ann");
  await(service->checkAll());
  const EmailItemPtr old = listed("ann:1");
  // Both tasks are started before either is waited for, so they overlap. The item loaded into may
  // be replaced by the check meanwhile, and the text has to show up on whichever item is listed in
  // the end.
  test::TaskProbe<QString> loading(service->loadText(old));
  test::TaskProbe<QList<EmailItemPtr>> checking(service->checkAll());
  ASSERT_TRUE(loading.wait());
  ASSERT_TRUE(checking.wait());
  EXPECT_EQ(listed("ann:1")->text, QString("Body A"));
}

TEST_F(EmailImapTest, OverlappingChecksAndARemovedAccount) {
  server->deliver("ann", simple(1));
  server->deliver("bob", simple(1));
  add("ann", "pw-ann");
  add("bob", "pw-bob");
  test::TaskProbe<QList<EmailItemPtr>> first(service->checkAll());
  // The check is already running before anyone waits for it, which is what makes the second call
  // below an overlapping one.
  ASSERT_TRUE(service->checking());
  notified = 0;
  test::TaskProbe<QList<EmailItemPtr>> second(service->checkAll());
  // The second check does not queue behind the first: it is done at once, with an empty result and
  // no notification.
  ASSERT_TRUE(second.done());
  EXPECT_TRUE(second.value()->isEmpty());
  EXPECT_EQ(notified, 0);
  // Removed while its inbox is read: nothing of it comes back.
  await(service->remove(*service->account("ann")));
  ASSERT_TRUE(first.wait());
  EXPECT_EQ(keys(*first.value()), QStringList{"bob:1"});
  EXPECT_EQ(keys(service->messages()), QStringList{"bob:1"});
}

TEST_F(EmailImapTest, TestingAnAccount) {
  EXPECT_EQ(await(service->test(imapAccount("odd"), kOddPassword)), std::nullopt);
  EXPECT_EQ(await(service->test(imapAccount("odd"), "other")), kSignIn);
  EmailAccount closed = imapAccount("ann");
  // Nothing is expected to listen on port 1, so the connection itself fails and the text is kReach
  // instead of kSignIn.
  closed.port = 1;
  EXPECT_EQ(await(service->test(closed, "pw-ann")), kReach);
  // Testing an account, with or without success, must not save it.
  EXPECT_TRUE(service->accounts().isEmpty());

  // A password with a quote, a backslash and "é" works for checks too.
  server->deliver("odd", simple(1));
  add("odd", kOddPassword);
  EXPECT_EQ(await(service->checkAll()).size(), 1);
}

TEST_F(EmailImapTest, AnUntrustedCertificateIsRefused) {
  reopen();  // without the test authority
  EXPECT_EQ(await(service->test(imapAccount("ann"), "pw-ann")), kReach);
  add("ann", "pw-ann");
  await(service->checkAll());
  // A check reports a refused certificate with the same text as a server that cannot be reached,
  // and keeps it as the account's last error.
  EXPECT_EQ(service->account("ann")->lastError, kReach);
}

}  // namespace
