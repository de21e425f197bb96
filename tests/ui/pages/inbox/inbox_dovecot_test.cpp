// The mail pages against a private Dovecot on loopback.
#include "ui/pages/inbox/email_account_dialog.h"

#include "core/email/imap/imap_client.h"
#include "core/settings/settings.h"
#include "core/state/app_state.h"
#include "support/dovecot_server.h"
#include "support/loopback_http_server.h"
#include "support/mail_view_fixture.h"
#include "support/qstring_printer.h"
#include "ui/pages/inbox/email_quick.h"
#include "ui/pages/inbox/email_reader_view.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace mp;
using mp::test::await;

namespace {

// The number tells the mails apart in sender, subject, hour and Message-ID: 2 gives "Subject:
// Message 2" and 12:00. Only its last digit goes into the hour, so 11 would repeat the hour of 1.
// The blank line after the Message-ID ends the headers, and what follows is the body.
QByteArray dovecotMail(int n, const QByteArray& body = "Hello there.\n") {
  return "From: Sender " + QByteArray::number(n) + " <s" + QByteArray::number(n) + "@example.test>\nSubject: Message " +
         QByteArray::number(n) + "\nDate: Tue, 15 Dec 2026 1" + QByteArray::number(n % 10) +
         ":00:00 +0000\nMessage-ID: <m" + QByteArray::number(n) + "@example.test>\n\n" + body;
}

// Each test gets its own server process wrapper, mail service and host widget, so UIDs and
// accounts start afresh. Tests deliver mail first and add the account afterwards, because
// addAccount lists what is on the server at that moment. The server is the last member and so is
// the first to be destroyed.
class InboxDovecotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp also keeps the test body from running, so no test touches the null server
    // pointer on a machine without Dovecot.
    if (const auto why = test::DovecotServer::missing()) GTEST_SKIP() << "no Dovecot: " << why->toStdString();
    server = std::make_unique<test::DovecotServer>(
        std::vector<std::pair<QString, QString>>{{"ann", "pw-ann"}, {"bob", "pw-bob"}});
    ASSERT_TRUE(server->running()) << server->error().toStdString();
    // The service gets the test authority before any account exists, as every connection in these
    // tests is made over TLS to the loopback server.
    m.openMail(trusting());
  }
  ImapClient::Options trusting() const { return {.authorities = test::LoopbackHttpServer::testCa()}; }

  // A dialog filled in for the server as "Other (IMAP)".
  std::unique_ptr<EmailAccountDialog> filledDialog(const QString& user, const QString& password) {
    // The dialog has a parent and a unique_ptr as owner. The pointer has to go first, which holds
    // because it is local to the test while the host belongs to the fixture.
    auto dialog = std::make_unique<EmailAccountDialog>(m.context, &host);
    auto* provider = dialog->findChild<QComboBox*>(QStringLiteral("emailAccount.provider"));
    provider->setCurrentIndex(4);
    // Setting the index in code does not emit activated, which Qt keeps for a choice made by the
    // user, so the signal is sent by hand.
    emit provider->activated(4);
    auto type = [&](const char* name, const QString& text) {
      auto* field = dialog->findChild<QLineEdit*>(QString::fromLatin1(name));
      // keyClicks adds to the text already in the field, so anything filled in before must be
      // cleared first.
      field->clear();
      QTest::keyClicks(field, text);
    };
    type("emailAccount.address", user + QStringLiteral("@example.test"));
    type("emailAccount.password", password);
    type("emailAccount.server", QStringLiteral("127.0.0.1"));
    type("emailAccount.port", QString::number(server->port()));
    type("emailAccount.username", user);
    dialog->show();
    return dialog;
  }
  // Adds an account straight through the service and lists its mail.
  EmailAccount addAccount(const QString& user, const QString& password) {
    // The user name doubles as account id, which makes the mail keys predictable: the first mail
    // of ann is "ann:1". The account is stored with its password before checkAll, which then
    // returns with the mail listed.
    EmailAccount a;
    a.id = user;
    a.address = user + QStringLiteral("@example.test");
    a.username = user;
    a.host = QStringLiteral("127.0.0.1");
    a.port = server->port();
    await(m.email->upsert(a, password));
    await(m.email->checkAll());
    return a;
  }
  // Looks only at what the service has listed. A key that is not there gives null, so check the
  // result before using it.
  EmailItemPtr listed(const QString& key) const {
    for (const auto& e : m.email->messages())
      if (e->key() == key) return e;
    return nullptr;
  }
  // Whether a second session sees the seen flag on the UID.
  bool seenOnServer(const QString& user, const QString& password, std::uint64_t uid) {
    // Asks over a connection of its own, so the answer comes from the server and not from the
    // service's read flag. Login and the choice of mailbox must precede the fetch in IMAP, and
    // fetching FLAGS does not itself set the seen flag. A UID without a mail also gives false.
    ImapClient client(trusting());
    await(client.connectTls("127.0.0.1", server->port()));
    await(client.login(user, password));
    await(client.selectInbox());
    const auto fetched = await(client.fetch(QByteArray::number(uid), "(FLAGS)", true));
    await(client.logout());
    return !fetched.empty() && fetched.front().flags.contains("\\Seen");
  }
  QString statusColor(EmailAccountDialog& d) {
    return d.findChild<QLabel*>(QStringLiteral("emailAccount.status"))->styleSheet();
  }

  test::MailViewFixture m;
  QWidget host;
  std::unique_ptr<test::DovecotServer> server;
};

// The server turns the login down, so nothing may be stored, and the dialog stays open with its
// button enabled for another try.
TEST_F(InboxDovecotTest, AWrongPasswordShowsRedAndLeavesConnectEnabled) {
  auto dialog = filledDialog(QStringLiteral("ann"), QStringLiteral("wrong"));
  await(dialog->connectAccount());
  EXPECT_EQ(dialog->status(), "Sign-in failed. Use an app password (not your normal password).");
  EXPECT_TRUE(statusColor(*dialog).contains("255,92,108")) << statusColor(*dialog).toStdString();
  EXPECT_TRUE(dialog->findChild<QPushButton*>(QStringLiteral("emailAccount.connect"))->isEnabled());
  EXPECT_TRUE(m.email->accounts().isEmpty());
  EXPECT_TRUE(dialog->isVisible());
}

TEST_F(InboxDovecotTest, TheRightPasswordStoresTheAccountOnceWithItsSecretAndChecks) {
  server->deliver("ann", dovecotMail(1));
  auto dialog = filledDialog(QStringLiteral("ann"), QStringLiteral("pw-ann"));
  await(dialog->connectAccount());
  EXPECT_EQ(dialog->status(), "Connected.");
  EXPECT_FALSE(dialog->isVisible());
  ASSERT_EQ(m.email->accounts().size(), 1);
  const EmailAccount stored = m.email->accounts().first();
  EXPECT_EQ(stored.name, "Other (IMAP)");
  EXPECT_EQ(stored.port, server->port());
  EXPECT_EQ(stored.username, "ann");
  // The password is kept in the secret store under the account's own key, so it is looked up there
  // and not in the account.
  EXPECT_EQ(m.secrets->get(stored.secretKey()), "pw-ann");
  // The check runs unawaited after the dialog closed.
  for (int i = 0; i < 200 && m.email->messages().isEmpty(); ++i) QTest::qWait(20);
  ASSERT_EQ(m.email->messages().size(), 1);
  EXPECT_EQ(m.email->messages().first()->subject, "Message 1");
}

TEST_F(InboxDovecotTest, ClosingWhileTheTestRunsStoresNothing) {
  auto dialog = filledDialog(QStringLiteral("ann"), QStringLiteral("pw-ann"));
  auto connecting = dialog->connectAccount();
  // The call has already run up to its first wait, so the busy state and the button text can be
  // checked before anything is awaited.
  EXPECT_TRUE(dialog->busy());
  EXPECT_EQ(dialog->findChild<QPushButton*>(QStringLiteral("emailAccount.connect"))->text(), "Connecting…");
  dialog->reject();
  // Awaiting the cancelled attempt to its end makes the next checks meaningful: a late success
  // would have stored the account by now.
  await(std::move(connecting));
  EXPECT_TRUE(m.email->accounts().isEmpty());
  EXPECT_FALSE(m.secrets->get(QStringLiteral("mail:ann")));
}

TEST_F(InboxDovecotTest, MarkReadAndUnreadReachTheServerAndClearTheAlert) {
  server->deliver("ann", dovecotMail(1));
  server->deliver("ann", dovecotMail(2));
  addAccount(QStringLiteral("ann"), QStringLiteral("pw-ann"));
  const EmailItemPtr one = listed(QStringLiteral("ann:1"));
  ASSERT_TRUE(one);
  // The alert id is "mail" followed by the mail's key. Marking the mail as read finds the alert by
  // that id, so another id here would leave it standing.
  m.state().fireInfo(QStringLiteral("mailann:1"), QStringLiteral("New email"), one->subject);
  test::MailViewFixture::nextTurn();
  ASSERT_EQ(m.state().active().size(), 1);
  const EmailActionContext ctx{.view = m.context, .over = &host};
  await(markEmailRead(ctx, one, true));
  EXPECT_TRUE(one->read);
  // The mailbox is new, so the first mail delivered to ann has UID 1.
  EXPECT_TRUE(seenOnServer("ann", "pw-ann", 1));
  EXPECT_TRUE(m.state().active().isEmpty());
  await(markEmailRead(ctx, one, false));
  EXPECT_FALSE(seenOnServer("ann", "pw-ann", 1));
}

TEST_F(InboxDovecotTest, MarkAllFromTheMenuCoversEveryAccount) {
  server->deliver("ann", dovecotMail(1));
  server->deliver("bob", dovecotMail(2));
  server->deliver("bob", dovecotMail(3));
  addAccount(QStringLiteral("ann"), QStringLiteral("pw-ann"));
  addAccount(QStringLiteral("bob"), QStringLiteral("pw-bob"));
  ASSERT_EQ(m.email->unread().size(), 3);
  // The answer is queued before the menu opens, because the presenter replies from its queue as
  // soon as it is asked.
  m.presenter.answer(QStringLiteral("allread"));
  // The menu is opened on a mail of ann, yet the choice has to reach the mails of bob as well.
  await(showEmailMenu(EmailActionContext{.view = m.context, .over = &host}, listed(QStringLiteral("ann:1"))));
  EXPECT_TRUE(m.presenter.asked().first().startsWith("sheet: Sender 1: Message 1"));
  EXPECT_TRUE(m.email->unread().isEmpty());
  EXPECT_TRUE(seenOnServer("ann", "pw-ann", 1));
  // UIDs count per mailbox: Message 2 and Message 3 are the first and second mail of bob, hence 1
  // and 2.
  EXPECT_TRUE(seenOnServer("bob", "pw-bob", 1));
  EXPECT_TRUE(seenOnServer("bob", "pw-bob", 2));
}

TEST_F(InboxDovecotTest, TheReaderShowsTheTextNeverMarksReadAndReadsItOut) {
  server->deliver("ann", dovecotMail(1, "Can we meet on Friday?\nAnn\n"));
  server->deliver("ann", dovecotMail(2, ""));
  addAccount(QStringLiteral("ann"), QStringLiteral("pw-ann"));
  QStringList bodies;
  // Runs while the reader is up. It waits for the body to load before it notes the text and
  // presses the read-aloud button, since both need the loaded text.
  m.presenter.onDialog = [&](QDialog* dialog) {
    auto* body = dialog->findChild<EmailReaderBody*>();
    for (int i = 0; i < 200 && body->loading(); ++i) QTest::qWait(20);
    bodies << dialog->findChild<QLabel*>(QStringLiteral("dialog.title"))->text() + QLatin1Char('|') + body->bodyText();
    dialog->findChild<QPushButton*>(QStringLiteral("emailReader.aloud"))->click();
  };
  // One answer for each of the two readers opened below.
  m.presenter.answer(QDialog::Rejected);
  m.presenter.answer(QDialog::Rejected);
  const EmailActionContext ctx{.view = m.context, .over = &host};
  await(showEmailReader(ctx, listed(QStringLiteral("ann:1"))));
  await(showEmailReader(ctx, listed(QStringLiteral("ann:2"))));
  // Speech may arrive after the reader has closed, so this waits for both mails for up to four
  // seconds.
  for (int i = 0; i < 200 && m.spoken.size() < 2; ++i) QTest::qWait(20);
  // The line break at the end of the body is dropped, and an empty body shows a placeholder.
  EXPECT_EQ(bodies, (QStringList{"Message 1|Can we meet on Friday?\nAnn", "Message 2|(no text)"}));
  EXPECT_FALSE(listed(QStringLiteral("ann:1"))->read);
  EXPECT_FALSE(seenOnServer("ann", "pw-ann", 1));
  ASSERT_EQ(m.spoken.size(), 2);
  EXPECT_TRUE(m.spoken.first().startsWith("Email from Sender 1. Message 1."));
}

}  // namespace
