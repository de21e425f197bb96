// The mail settings section over a real mail service checking the tests'
// private Dovecot on loopback, and its settings read back after a restart.
#include "ui/settings/email/email_account_row.h"
#include "ui/settings/email/email_settings_snapshot.h"
#include "ui/settings/email/email_settings_view.h"

#include "core/email/email_service.h"
#include "core/settings/settings.h"
#include "core/state/app_state.h"
#include "core/store/store.h"
#include "support/await.h"
#include "support/dovecot_server.h"
#include "support/fakes/fake_openers.h"
#include "support/loopback_http_server.h"
#include "support/mail_view_fixture.h"
#include "support/qstring_printer.h"
#include "ui/kit/elided_label.h"
#include "ui/kit/switch_tile.h"
#include "ui/settings/blocks/settings_switch.h"
#include "ui/theme/theme_style.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

using namespace mp;
using mp::test::await;

namespace {

// Drives the mail settings page through its real widgets and checks both what it shows and what
// the mail service or the settings hold afterwards. The first test covers the plain text helpers
// and needs no widgets. The others prepare the mail service first, then call open(), because the
// view is built from the fixture's context at that moment. After a click or an outside change they
// run nextTurn() before reading widgets again. The Dovecot tests add a running server with one
// waiting message and create their accounts before opening the page.
TEST(EmailSettingsSnapshot, IntervalsAndLines) {
  QStringList labels;
  for (const auto& c : emailIntervalChoices()) labels << c.label;
  EXPECT_EQ(labels, (QStringList{"Every 5 minutes", "Every 15 minutes", "Every 30 minutes", "Every hour",
                                 "Every 3 hours", "Only when I press Check"}));
  // Values are in minutes: 180 finds its own entry, and 0 stands for no periodic check, which is
  // the last entry. Neither 7 nor 720 is among the choices, so both fall back to index 2, "Every
  // 30 minutes".
  const std::pair<int, const char*> shown[] = {{0, "Only when I press Check"}, {180, "Every 3 hours"},
                                               {7, "Every 30 minutes"}, {720, "Every 30 minutes"}};
  for (const auto& [every, label] : shown)
    EXPECT_EQ(emailIntervalChoices()[shownEmailIntervalIndex(every)].label, QString::fromUtf8(label)) << every;
  EXPECT_EQ(emailSpeakSubtitle(ReadOutDetail::full), "How much is read: Settings → Narration & voices (Everything now).");
  EmailAccount a;
  a.address = "ann@example.test";
  EXPECT_EQ(emailAccountLine(a).subtitle, "Not checked yet");
  // No check time is set on this account, so the error text alone is enough to mark the line as
  // failing and replace "Not checked yet".
  a.lastError = "The password was not accepted.";
  EXPECT_TRUE(emailAccountLine(a).failing);
  EXPECT_EQ(emailAccountLine(a).subtitle, "The password was not accepted.");
}

class EmailSectionTest : public ::testing::Test {
 protected:
  // The page context must be filled before the view is built from it. The view is really shown
  // because isVisible() is false for every child of a hidden window, and several tests rely on it.
  void open() {
    page.view = m.context;
    page.openers = &openers;
    view = std::make_unique<EmailSettingsView>(page, SettingsWrite(m.context));
    view->resize(900, 1400);
    view->show();
    m.nextTurn();
  }
  // Rows carry the account id as their object name. A missing row gives nullptr, which the removal
  // test uses to see that a row is gone.
  EmailAccountRow* row(const QString& id) const { return view->findChild<EmailAccountRow*>(id); }
  QPushButton* button(const char* name) const { return view->findChild<QPushButton*>(QString::fromLatin1(name)); }
  QComboBox* interval() const { return view->findChild<QComboBox*>(QStringLiteral("emailEvery")); }

  // Members are destroyed in reverse order, so the view goes before the page, the openers and the
  // mail fixture it was built over. Keep the view last.
  test::MailViewFixture m;
  test::FakeOpeners openers;
  PageContext page;
  std::unique_ptr<EmailSettingsView> view;
};

TEST_F(EmailSectionTest, WithoutAccountsOnlyAddIsOfferedAndTheIntervalStillChanges) {
  m.openMail();
  open();
  EXPECT_TRUE(button("addAccount")->isVisible());
  EXPECT_FALSE(button("checkNow")->isVisible());
  EXPECT_TRUE(interval()->isVisible());
  EXPECT_EQ(interval()->currentText(), "Every 30 minutes");
  button("addAccount")->click();
  EXPECT_EQ(openers.calls, QStringList{"emailAccount"});

  emit interval()->activated(5);
  m.nextTurn();
  EXPECT_EQ(m.email->every(), 0);
  EXPECT_EQ(interval()->currentText(), "Only when I press Check");
  m.f.flush();
  EXPECT_EQ(m.f.document(EmailService::kStoreKey)["every"], 0) << "in the mail service's own document";
}

TEST_F(EmailSectionTest, AnIntervalOutsideTheChoicesShowsThirtyMinutesWithoutWriting) {
  // The odd value is seeded before the view opens. The combo box shows its fallback while the
  // service still holds 7, so merely opening the page must not write the interval back.
  m.putMailbox(Json{{"accounts", Json::array()}, {"every", 7}});
  open();
  EXPECT_EQ(interval()->currentText(), "Every 30 minutes");
  EXPECT_EQ(m.email->every(), 7);
}

TEST_F(EmailSectionTest, TheSettingsSwitchesRoundTripARestart) {
  m.openMail();
  m.state().updateSettings([](Settings& s) { s.readOutDetail = ReadOutDetail::heads; });
  open();
  QStringList texts;
  // The subtitle is looked for among the texts of all labels inside the switch, so the check does
  // not depend on which label carries it.
  for (QLabel* l : view->findChild<SettingsSwitch*>("emailSpeakNew")->findChildren<QLabel*>()) texts << l->text();
  EXPECT_TRUE(texts.contains("How much is read: Settings → Narration & voices (Heads-up now).")) << texts.join("|").toStdString();
  // One click each must leave all four off after the restart, so this loop depends on their
  // defaults being on.
  for (const char* key : {"emailAlerts", "emailSpeakNew", "narrationEmails", "aiIncludeEmail"}) {
    view->findChild<SettingsSwitch*>(QString::fromLatin1(key))->tile()->toggle()->click();
    m.nextTurn();
  }
  auto* openWith = view->findChild<QComboBox*>("emailOpenWith");
  EXPECT_EQ(openWith->currentText(), "Open it in Gmail / Outlook…");
  emit openWith->activated(1);
  m.nextTurn();
  // The view over the old state is dropped and pending writes are flushed before a second store
  // opens the same folder; otherwise the reload could miss the last change.
  view.reset();
  m.f.flush();

  auto store = await(Store::at(m.f.folder()));
  auto again = await(AppState::loadFrom(store, m.f.desktop.ports(), &m.f.http));
  const Settings& s = again->settings();
  EXPECT_FALSE(s.emailAlerts);
  EXPECT_FALSE(s.emailSpeakNew);
  EXPECT_FALSE(s.narrationEmails);
  EXPECT_FALSE(s.aiIncludeEmail);
  EXPECT_EQ(s.emailOpenWith, EmailOpenWith::pindle);
  // open() reads m.context afresh, so swapping the state here puts the next view over the reloaded
  // settings.
  m.context.state = again.get();
  open();
  EXPECT_EQ(view->findChild<QComboBox*>("emailOpenWith")->currentText(), "Open it in Mirel Pindle");
  EXPECT_FALSE(view->findChild<SettingsSwitch*>("aiIncludeEmail")->isOn());
  // The reloaded state is a local and would die before the fixture's view, so the view has to be
  // closed here.
  view.reset();
}

class EmailSectionDovecotTest : public EmailSectionTest {
 protected:
  void SetUp() override {
    // Skipping or failing in SetUp keeps the test body from running, so the tests can take a
    // running server for granted.
    if (const auto why = test::DovecotServer::missing()) GTEST_SKIP() << "no Dovecot: " << why->toStdString();
    server = std::make_unique<test::DovecotServer>(
        std::vector<std::pair<QString, QString>>{{"ann", "pw-ann"}, {"bob", "pw-bob"}});
    ASSERT_TRUE(server->running()) << server->error().toStdString();
    m.openMail(trusting());
    server->deliver("ann", "From: Dan <dan@example.test>\nSubject: Kitchen quote\nMessage-ID: <k1@example.test>\n\nHi.\n");
  }
  ImapClient::Options trusting() const { return {.authorities = test::LoopbackHttpServer::testCa()}; }
  // The bare user name serves as id and login, so "ann" gives the row name "ann" and the secret
  // "mail:ann". The password travels apart from the account, and a wrong one only shows up at the
  // first check. Waiting for upsert() ensures that the account exists before the page opens.
  EmailAccount add(const QString& user, const QString& password) {
    EmailAccount a;
    a.id = user;
    a.address = user + QStringLiteral("@example.test");
    a.username = user;
    a.host = QStringLiteral("127.0.0.1");
    a.port = server->port();
    await(m.email->upsert(a, password));
    return a;
  }

  // As a member of the derived class, the server is destroyed before the view and the mail service
  // in the base fixture.
  std::unique_ptr<test::DovecotServer> server;
};

TEST_F(EmailSectionDovecotTest, CheckNowShowsEachAccountsOutcome) {
  add("ann", "pw-ann");
  add("bob", "wrong");
  open();
  EXPECT_EQ(row("ann")->subtitle()->text(), "Not checked yet");
  EXPECT_EQ(row("bob")->address()->text(), "bob@example.test");
  QPushButton* check = button("checkNow");
  ASSERT_TRUE(check->isVisible());
  EXPECT_EQ(check->text(), "Check now");
  check->click();
  m.nextTurn();
  EXPECT_EQ(check->text(), "Checking…");
  EXPECT_FALSE(check->isEnabled());
  // The check runs against the server while events are processed, for at most 30 seconds. The
  // extra turn afterwards lets the page pick up the result.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !m.email->checking(); }, 30000));
  m.nextTurn();
  EXPECT_EQ(check->text(), "Check now");
  EXPECT_TRUE(check->isEnabled());
  EXPECT_EQ(row("ann")->subtitle()->text(), "Checked now");
  EXPECT_TRUE(row("ann")->subtitle()->styleSheet().contains(cssColor(m.theme.colors.muted)));
  // The expected text comes from the service, not from a literal. With no error, value_or() gives
  // an empty string and the assertion stops the test there.
  const QString error = m.email->account("bob")->lastError.value_or("");
  ASSERT_FALSE(error.isEmpty());
  EXPECT_EQ(row("bob")->subtitle()->text(), error);
  EXPECT_TRUE(row("bob")->subtitle()->styleSheet().contains(cssColor(kEmailErrorColor))) << "in red";
  // Only ann's login succeeds, and her mailbox holds the single message delivered in SetUp.
  EXPECT_EQ(m.email->messages().size(), 1);
}

TEST_F(EmailSectionDovecotTest, SwitchingAnAccountOffKeepsItsPassword) {
  add("ann", "pw-ann");
  open();
  row("ann")->toggle()->click();
  m.nextTurn();
  EXPECT_FALSE(m.email->account("ann")->enabled);
  EXPECT_EQ(m.secrets->get("mail:ann"), QString("pw-ann"));
  EXPECT_FALSE(row("ann")->toggle()->isChecked());
  m.f.flush();
  const Json stored = m.f.document(EmailService::kStoreKey);
  EXPECT_EQ(stored["accounts"][0]["enabled"], false);

  // A check skips it.
  await(m.email->checkAll());
  // Ann has a message waiting on the server, so an empty list together with no check time shows
  // that her account was never visited.
  EXPECT_TRUE(m.email->messages().isEmpty());
  EXPECT_FALSE(m.email->account("ann")->lastCheck);
}

TEST_F(EmailSectionDovecotTest, RemovingAsksFirstAndTheLastOneStopsTheTimers) {
  add("ann", "pw-ann");
  add("bob", "pw-bob");
  open();
  // The answer is set before the click, since the confirmation is asked while the removal runs.
  m.presenter.answer(false);
  row("ann")->remove()->click();
  m.nextTurn();
  EXPECT_TRUE(m.presenter.asked().contains("confirm: Remove ann@example.test?")) << m.presenter.asked().join("|").toStdString();
  EXPECT_TRUE(m.email->account("ann"));

  m.presenter.answer(true);
  row("ann")->remove()->click();
  // Removal finishes later than the click, so the test waits for the password to disappear before
  // looking at the account and its row.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !m.secrets->has("mail:ann"); }, 5000));
  m.nextTurn();
  EXPECT_FALSE(m.email->account("ann"));
  EXPECT_EQ(row("ann"), nullptr);
  EXPECT_EQ(m.secrets->get("mail:bob"), QString("pw-bob"));

  // Counted while bob is still there, so ann's removal has already had its effect and the
  // difference of one belongs to the last account.
  const std::size_t armed = m.f.time.pendingTimers();
  m.presenter.answer(true);
  row("bob")->remove()->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return m.email->accounts().isEmpty(); }, 5000));
  m.nextTurn();
  EXPECT_EQ(m.f.time.pendingTimers(), armed - 1) << "the periodic check is gone";
  EXPECT_FALSE(button("checkNow")->isVisible());
  EXPECT_TRUE(interval()->isVisible());
}

}  // namespace
