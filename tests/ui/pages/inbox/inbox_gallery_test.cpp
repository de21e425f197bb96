// Pictures of the mail pages for a person to look at, in both palettes.
#include "ui/pages/inbox/inbox_view.h"

#include "core/state/app_state.h"
#include "support/await.h"
#include "support/fakes/fake_openers.h"
#include "support/gallery.h"
#include "support/mail_view_fixture.h"
#include "support/sample_mailbox.h"
#include "ui/kit/qt_presenter.h"
#include "ui/pages/inbox/email_account_dialog.h"
#include "ui/pages/inbox/email_quick.h"
#include "ui/pages/inbox/email_reader_view.h"
#include "ui/theme/theme_style.h"
#include "ui/widget/email_widget_section.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace mp;

namespace {

// Holds blank lines, a long paragraph, a link and a pound sign, so wrapping and spacing show in
// the picture. The sign is not ASCII, so the text must be read as UTF-8.
const char* const kReaderText =
    "Hi Pat,\n\nThanks again for dinner on Saturday. As promised, here is the quote from the roofer: "
    "£2,340 for the whole back slope, including the gutters, valid until the end of January.\n\n"
    "He can start on 12 January if we confirm by Friday. Could you let me know what you think?\n\n"
    "The details are on https://roofs.example/quote/8812 if you want to look.\n\nAnn";

// The parameter is the palette, and each test runs once for each. In place of the fixture's
// scripted presenter the context points to a real QtPresenter, which this class owns.
class InboxGallery : public ::testing::TestWithParam<Brightness> {
 protected:
  void SetUp() override {
    // The theme is replaced before the presenter is built from it and before any page exists, so
    // application style, presenter and widgets agree on the palette.
    m.theme = buildTheme(Settings{}, GetParam());
    applyTheme(*qApp, m.theme);
    presenter = std::make_unique<QtPresenter>(m.theme);
    m.context.presenter = presenter.get();
  }
  // Goes at the end of each picture name, so the dark run does not overwrite the light one.
  QString tag() const { return GetParam() == Brightness::dark ? QStringLiteral("dark") : QStringLiteral("light"); }
  std::unique_ptr<InboxPage> page(int width, int height) {
    auto p = std::make_unique<InboxPage>(PageContext{.view = m.context, .openers = &openers, .ask = [](auto&) {}});
    p->resize(width, height);
    p->show();
    // One turn of the event loop lets the first layout happen before the size is set again.
    test::MailViewFixture::nextTurn();
    // Alone on screen the page is its own window: the first layout is the wide one.
    p->resize(width, height);
    test::MailViewFixture::nextTurn();
    return p;
  }

  test::MailViewFixture m;
  std::unique_ptr<QtPresenter> presenter;
  test::FakeOpeners openers;
};

TEST_P(InboxGallery, Invitation) {
  m.openMail();
  auto p = page(900, 640);
  test::saveToGallery(p.get(), QStringLiteral("inbox_invitation_") + tag());
}

TEST_P(InboxGallery, InboxWideAndNarrow) {
  m.putMailbox(test::sampleMailbox(now(), 3, 100, true));
  // One width for each layout, with a new page each time. The dark pictures are named
  // inbox_1280_dark and inbox_420_dark.
  for (const int width : {1280, 420}) {
    auto p = page(width, 760);
    test::saveToGallery(p.get(), QStringLiteral("inbox_%1_%2").arg(width).arg(tag()));
  }
}

TEST_P(InboxGallery, AccountDialogWithAFailedTest) {
  m.openMail();
  QWidget host;
  host.resize(900, 700);
  EmailAccountDialog dialog(m.context, &host);
  auto* provider = dialog.findChild<QComboBox*>(QStringLiteral("emailAccount.provider"));
  provider->setCurrentIndex(4);
  // activated is not emitted by setCurrentIndex, so the dialog would not hear of the choice
  // without this line.
  emit provider->activated(4);
  QTest::keyClicks(dialog.findChild<QLineEdit*>(QStringLiteral("emailAccount.address")), "pat@lee.example.org");
  QTest::keyClicks(dialog.findChild<QLineEdit*>(QStringLiteral("emailAccount.password")), "not-the-password");
  QLineEdit* server = dialog.findChild<QLineEdit*>(QStringLiteral("emailAccount.server"));
  QTest::keyClicks(server, "127.0.0.1");
  QLineEdit* port = dialog.findChild<QLineEdit*>(QStringLiteral("emailAccount.port"));
  // Without clearing, the typed 1 would be added to whatever the field already holds and give
  // another port.
  port->clear();
  QTest::keyClicks(port, "1");
  dialog.show();
  // Nothing listens on port 1 of the loopback: the test fails at once, in red.
  test::await(dialog.connectAccount());
  // Fatal checks, so no picture is saved of a dialog that is still connecting or shows some other
  // message.
  ASSERT_FALSE(dialog.busy());
  ASSERT_TRUE(dialog.status().startsWith("Could not reach")) << dialog.status().toStdString();
  test::MailViewFixture::nextTurn();
  test::saveToGallery(&dialog, QStringLiteral("inbox_account_dialog_") + tag());
}

TEST_P(InboxGallery, Reader) {
  m.putMailbox(test::sampleMailbox(now(), 1, 8));
  const EmailItemPtr mail = m.email->messages().first();
  // The list and the reader share this item, so changing it in place is enough to give the reader
  // the sample text.
  mail->from = QStringLiteral("Ann Hargreaves");
  mail->fromAddress = QStringLiteral("ann.hargreaves@example.org");
  mail->subject = QStringLiteral("Roof quote — can we decide by Friday?");
  mail->text = QString::fromUtf8(kReaderText);
  QWidget host;
  host.resize(900, 700);
  QDialog* reader =
      makeEmailReader(EmailActionContext{.view = m.context, .over = &host, .ask = [](auto&) {}}, mail);
  reader->show();
  test::MailViewFixture::nextTurn();
  test::saveToGallery(reader, QStringLiteral("inbox_reader_") + tag());
  // The test deletes the reader itself while the host still exists. A QObject deleted first leaves
  // its parent's list, so it is not deleted a second time.
  delete reader;
}

TEST_P(InboxGallery, WidgetSectionAtTwoScales) {
  m.putMailbox(test::sampleMailbox(now(), 2, 6));
  // With the unread filter off, read and unread rows both appear in the picture.
  m.state().updateSettings([](Settings& s) {
    s.widgetEmailUnreadOnly = false;
    s.widgetEmailMax = 5;
  });
  for (const double scale : {1.0, 1.4}) {
    QWidget card;
    card.setObjectName(QStringLiteral("card"));
    // The #card selector keeps the background to the card itself, so the rows inside do not
    // inherit the rule.
    card.setStyleSheet(QStringLiteral("#card { background: %1; }").arg(cssColor(m.theme.colors.background)));
    auto* section = new EmailWidgetSection(m.context, {}, [] {}, &card);
    section->setScale(scale);
    // The height of 10 is a placeholder. The real one comes from the section's size hint, which is
    // read after a turn of the event loop has laid out the rows.
    card.resize(static_cast<int>(340 * scale), 10);
    card.show();
    test::MailViewFixture::nextTurn();
    section->resize(card.width(), section->sizeHint().height());
    card.resize(card.width(), section->sizeHint().height());
    test::MailViewFixture::nextTurn();
    // Scale 1.4 is written as 14, which keeps a dot out of the picture name.
    test::saveToGallery(&card, QStringLiteral("inbox_widget_%1_%2").arg(scale == 1.0 ? 1 : 14).arg(tag()));
  }
}

// Without this line the TEST_P cases above would have no parameter to run with.
INSTANTIATE_TEST_SUITE_P(Palettes, InboxGallery, ::testing::Values(Brightness::dark, Brightness::light));

}  // namespace
