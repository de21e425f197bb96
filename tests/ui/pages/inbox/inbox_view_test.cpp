#include "ui/pages/inbox/inbox_view.h"

#include "core/records/reminder.h"
#include "core/state/app_state.h"
#include "support/fakes/fake_openers.h"
#include "support/mail_view_fixture.h"
#include "support/qstring_printer.h"
#include "support/sample_mailbox.h"
#include "ui/pages/inbox/email_quick.h"
#include "ui/pages/inbox/inbox_list.h"
#include "ui/widget/email_widget_section.h"
#include "ui/widget/email_widget_snapshot.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace mp;
using mp::test::await;

namespace {

// Pages made here hold pointers to the fixture's context, openers and prompt list. They are local
// to each test and so are gone before the members they point to.
class InboxPageTest : public ::testing::Test {
 protected:
  std::unique_ptr<InboxPage> open(int width = 900, int height = 640) {
    auto page = std::make_unique<InboxPage>(PageContext{
        .view = m.context,
        .openers = &openers,
        .ask = [this](const QString& prompt) { asked.append(prompt); },
    });
    page->resize(width, height);
    page->show();
    // The page gets one turn of the event loop, so that its first layout is done before a test
    // reads rows or positions.
    test::MailViewFixture::nextTurn();
    return page;
  }
  QStringList listedKeys() const {
    QStringList out;
    for (const EmailItemPtr& e : m.email->messages()) out << e->key();
    return out;
  }
  // The index counts day labels too, so it is a row of the view and not a position in messages().
  // The result is -1 when the mail is not shown, and that must not be passed on to menuForRow.
  int rowOf(InboxPage& page, const QString& key) {
    const auto& rows = page.snapshot().rows;
    for (qsizetype i = 0; i < rows.size(); ++i)
      if (rows[i].key == key) return static_cast<int>(i);
    return -1;
  }

  test::MailViewFixture m;
  test::FakeOpeners openers;
  QStringList asked;
};

TEST_F(InboxPageTest, WithoutAnAccountItInvitesToConnectOne) {
  m.openMail();
  auto page = open();
  EXPECT_TRUE(page->snapshot().invitation);
  auto* add = page->findChild<QPushButton*>(QStringLiteral("inboxAddAccount"));
  ASSERT_TRUE(add && add->isVisible());
  add->click();
  EXPECT_EQ(openers.calls, QStringList{"emailAccount"});
}

TEST_F(InboxPageTest, RemoveThenUndoPutsTheMailBackInDateOrderAndClearsItsAlert) {
  m.putMailbox(test::sampleMailbox(now(), 2, 6));
  auto page = open();
  const QStringList before = listedKeys();
  const EmailItemPtr mail = m.email->messages().at(2);
  // Uses the id "mail" plus key, by which removing the mail finds its alert.
  m.state().fireInfo(QStringLiteral("mail") + mail->key(), QStringLiteral("New email"), mail->subject);
  test::MailViewFixture::nextTurn();
  ASSERT_EQ(m.state().active().size(), 1);

  m.presenter.answer(QStringLiteral("remove"));
  // Keeps the snack bar open until pressSnackbar, so the state between removal and undo can be
  // checked.
  m.presenter.holdSnackbar();
  // Without a position the menu comes up as a sheet, as the next check shows. The call returns
  // while the undo bar is still open.
  test::await(page->menuForRow(rowOf(*page, mail->key()), std::nullopt));
  EXPECT_EQ(m.presenter.asked().first(), QStringLiteral("sheet: ") + mail->from + ": " + mail->subject);
  test::MailViewFixture::nextTurn();
  EXPECT_FALSE(listedKeys().contains(mail->key()));
  EXPECT_EQ(rowOf(*page, mail->key()), -1);
  EXPECT_TRUE(m.state().active().isEmpty());
  // The undo bar waits for the user.
  ASSERT_TRUE(m.presenter.snackbarShowing());
  EXPECT_EQ(m.presenter.asked().last(), "snackbar: Removed from Mirel Pindle: " + mail->subject);

  m.presenter.pressSnackbar();
  test::MailViewFixture::nextTurn();
  // Comparing the whole list of keys shows that the mail is back in its old place and not at an
  // end.
  EXPECT_EQ(listedKeys(), before);
  EXPECT_GE(rowOf(*page, mail->key()), 0);
  // Undo restores the mail but not its alert.
  EXPECT_TRUE(m.state().active().isEmpty());
}

TEST_F(InboxPageTest, FollowUpTomorrowStoresTheReminderAndSaysSo) {
  m.putMailbox(test::sampleMailbox(now(), 1, 4));
  auto page = open();
  const EmailItemPtr mail = m.email->messages().first();
  m.presenter.answer(QStringLiteral("follow"));
  // Two questions follow: the menu gets "follow", and the snack bar gets false, which leaves its
  // action alone.
  m.presenter.answer(false);
  test::await(page->menuForRow(rowOf(*page, mail->key()), QPoint(10, 10)));
  const ReminderPtr made = m.state().reminders().last();
  EXPECT_EQ(made->title, "Follow up: " + mail->subject);
  EXPECT_EQ(made->due, Time::fromLocal(now().date().addDays(1), QTime(9, 0)));
  EXPECT_EQ(m.presenter.asked().last(), "snackbar: Follow-up added for tomorrow: " + mail->subject);
}

TEST_F(InboxPageTest, HeaderActions) {
  m.putMailbox(test::sampleMailbox(now(), 2, 5, true));
  auto page = open();
  EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("inboxUnread"))->text(), "7 unread");
  const auto errors = page->findChildren<QWidget*>(QStringLiteral("inboxError"));
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors.first()->findChildren<QLabel*>().last()->text().startsWith("pat.lee@outlook.com: Sign-in failed"));

  page->findChild<QPushButton*>(QStringLiteral("inboxFindThings"))->click();
  EXPECT_EQ(asked, QStringList{InboxPage::findThingsPrompt()});

  // The snack bar about the changed setting is answered without pressing its action, so the
  // setting stays off.
  m.presenter.answer(false);
  page->toggleSpeakNew();
  EXPECT_FALSE(m.state().settings().emailSpeakNew);
  EXPECT_EQ(m.presenter.asked().last(),
            "snackbar: New emails won't be read aloud. They still show here and pop up.");

  page->findChild<QWidget*>(QStringLiteral("inboxReadAloud"))->setFocus();
  QTest::mouseClick(page->findChild<QWidget*>(QStringLiteral("inboxReadAloud")), Qt::LeftButton);
  test::MailViewFixture::nextTurn();
  ASSERT_EQ(m.spoken.size(), 1);
  EXPECT_TRUE(m.spoken.first().startsWith("7 unread emails."));
  // The source names a reading that the user asked for, as opposed to one started by new mail.
  EXPECT_EQ(m.sources, QStringList{"email asked"});
}

TEST_F(InboxPageTest, ANotificationKeepsTheScrollAndChangesRowsInPlace) {
  m.putMailbox(test::sampleMailbox(now(), 3, 100));
  auto page = open(900, 500);
  QScrollBar* bar = page->list()->verticalScrollBar();
  bar->setValue(bar->maximum() / 2);
  const QModelIndex top = page->list()->indexAt(QPoint(4, 4));
  // The key is kept rather than the index, because an index may point to another mail once rows
  // are removed.
  const QString topKey = top.data(InboxListModel::keyRole).toString();
  // A flag changes in place; a mail above the viewport going away leaves the same mail on top.
  m.email->messages().at(200)->read = false;
  emit m.email->changed();
  test::MailViewFixture::nextTurn();
  EXPECT_EQ(page->list()->indexAt(QPoint(4, 4)).data(InboxListModel::keyRole).toString(), topKey);
  // The first mail lies above the viewport, since the list is scrolled to its middle. Removing it
  // shifts the rows below by one, so an unchanged scroll value would put a different mail on top.
  m.email->hide(m.email->messages().first());
  test::MailViewFixture::nextTurn();
  EXPECT_EQ(page->list()->indexAt(QPoint(4, 4)).data(InboxListModel::keyRole).toString(), topKey);
}

TEST_F(InboxPageTest, TheWidgetSectionOffersItsUndoThroughTheBar) {
  m.putMailbox(test::sampleMailbox(now(), 1, 6));
  QStringList offers;
  // Declared before the section, whose callback refers to it, so it outlives the section.
  std::function<void()> undo;
  EmailWidgetSection section(m.context, [&](const QString& text, std::function<void()> u) {
    offers << text;
    undo = std::move(u);
  }, [] {});
  section.resize(320, 400);
  section.show();
  test::MailViewFixture::nextTurn();
  ASSERT_TRUE(section.snapshot());
  EXPECT_EQ(section.snapshot()->title, "Email · 3 unread");
  const EmailItemPtr first = m.email->unread().first();
  ASSERT_TRUE(section.tile(first->key()));
  m.presenter.answer(QStringLiteral("remove"));
  // The context carries an offerUndo of its own. With it set, the menu hands over the text and the
  // undo function there and shows no snack bar.
  test::await(showEmailMenu(EmailActionContext{.view = m.context, .over = section.tile(first->key()),
                                               .offerUndo = [&](const QString& text, std::function<void()> u) {
                                                 offers << text;
                                                 undo = std::move(u);
                                               }},
                            first));
  test::MailViewFixture::nextTurn();
  EXPECT_EQ(offers, QStringList{"Removed from Mirel Pindle: " + first->subject});
  EXPECT_FALSE(section.tile(first->key()));
  // No snack bar: the widget's bar reports it.
  EXPECT_FALSE(m.presenter.asked().join(' ').contains("snackbar"));
  // Runs the function that the menu handed over, just as the widget's bar would do on a click.
  undo();
  test::MailViewFixture::nextTurn();
  EXPECT_TRUE(section.tile(first->key()));
  // The first unread mail was also the newest in the list, so undo must put it back in front.
  EXPECT_EQ(m.email->messages().first()->key(), first->key());
}

TEST_F(InboxPageTest, OpenByTheSettingWithTheReaderAsFallback) {
  m.putMailbox(test::sampleMailbox(now(), 1, 5));
  // A mail already read: opening it in the browser starts no mark on the server.
  const EmailItemPtr mail = m.email->messages().last();
  ASSERT_TRUE(mail->read);
  // With the text already in the item, the reader has something to show without a server.
  mail->text = QStringLiteral("cached");
  QWidget host;
  const EmailActionContext ctx{.view = m.context, .over = &host};
  // The first two steps rest on this default, so a change of default fails here and not further
  // down.
  ASSERT_EQ(m.state().settings().emailOpenWith, EmailOpenWith::web);
  await(openEmail(ctx, mail));
  ASSERT_EQ(m.browser.opened.size(), 1);
  EXPECT_TRUE(m.browser.opened.first().toString().startsWith("https://mail.google.com/mail/u/"));
  EXPECT_TRUE(m.presenter.asked().isEmpty());

  // The browser cannot start: the reader opens instead, and an unread mail stays unread.
  const EmailItemPtr unread = m.email->messages().first();
  ASSERT_FALSE(unread->read);
  unread->text = QStringLiteral("cached");
  m.browser.opens = false;
  m.presenter.answer(QDialog::Rejected);
  await(openEmail(ctx, unread));
  // Only the reader was asked for so far: opening in the browser needed no dialog.
  EXPECT_EQ(m.presenter.asked(), QStringList{"dialog: emailReader"});
  EXPECT_FALSE(unread->read);

  // "pindle": the reader, whatever the address.
  m.browser.opens = true;
  m.state().updateSettings([](Settings& s) { s.emailOpenWith = EmailOpenWith::pindle; });
  m.presenter.answer(QDialog::Rejected);
  await(openEmail(ctx, mail));
  // The fake browser also records the attempt that failed, so two addresses are expected: one from
  // the first step, one from the second. The third step goes straight to the reader and adds none.
  EXPECT_EQ(m.browser.opened.size(), 2);
  EXPECT_EQ(m.presenter.asked().size(), 2);
}

TEST_F(InboxPageTest, WidgetSectionTable) {
  m.putMailbox(test::sampleMailbox(now(), 1, 30));
  struct Case {
    std::int64_t max;
    bool unreadOnly;
    qsizetype rows;
    const char* title;
  };
  // The maximum is held between 1 and 10: 0 still shows one row and 25 shows ten. In the third
  // case the filter leaves the three unread mails, fewer than the limit. The title counts unread
  // mails in every case, not rows.
  for (const Case& c : {Case{0, false, 1, "Email · 3 unread"}, Case{25, false, 10, "Email · 3 unread"},
                        Case{25, true, 3, "Email · 3 unread"}}) {
    Settings s;
    s.widgetEmailMax = c.max;
    s.widgetEmailUnreadOnly = c.unreadOnly;
    const auto snap = emailWidgetSnapshot(s, m.email.get(), now());
    ASSERT_TRUE(snap);
    EXPECT_EQ(snap->rows.size(), c.rows) << c.max;
    EXPECT_EQ(snap->title, c.title);
    EXPECT_TRUE(snap->markAll);
  }
}

TEST_F(InboxPageTest, WidgetSectionWhenAllIsReadOrNothingShows) {
  Settings s;
  m.openMail();
  // Without an account, as without a service, there is no section at all, which differs from a
  // section with no rows.
  EXPECT_FALSE(emailWidgetSnapshot(s, m.email.get(), now()));
  EXPECT_FALSE(emailWidgetSnapshot(s, nullptr, now()));
  Json box = test::sampleMailbox(now(), 1, 4);
  // Marks every mail as read in the stored form before loading, so the title loses its count and
  // marking all is not offered.
  for (Json& mail : box["messages"]) mail["r"] = true;
  m.putMailbox(box);
  s.widgetEmailUnreadOnly = true;
  auto snap = emailWidgetSnapshot(s, m.email.get(), now());
  ASSERT_TRUE(snap);
  EXPECT_EQ(snap->title, "Email");
  EXPECT_EQ(snap->emptyText, "No unread email");
  EXPECT_FALSE(snap->markAll);
  EXPECT_TRUE(snap->rows.isEmpty());
  // The same mailbox without the filter: read mails fill the rows again.
  s.widgetEmailUnreadOnly = false;
  EXPECT_EQ(emailWidgetSnapshot(s, m.email.get(), now())->rows.size(), 3);
  s.widgetShowEmail = false;
  EXPECT_FALSE(emailWidgetSnapshot(s, m.email.get(), now()));
  // A mail of the current day shows its time, an older one only day and month.
  EXPECT_EQ(emailMiniTime(Time::fromLocal(2026, 12, 16, 8, 5), now(), true), "08:05");
  EXPECT_EQ(emailMiniTime(Time::fromLocal(2026, 12, 3, 8, 5), now(), true), "3 Dec");
}

}  // namespace
