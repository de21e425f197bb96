// The settings page's frame on real widgets: the two layouts by the window's
// width, the index and the header, requests from the shell and going back.
#include "ui/settings/frame/settings_page.h"

#include "support/fakes/fake_app_window_shell.h"
#include "support/fakes/fake_openers.h"
#include "support/qstring_printer.h"
#include "support/view_fixture.h"
#include "ui/kit/elided_label.h"
#include "ui/kit/nav_row.h"
#include "ui/settings/account/account_view.h"
#include "ui/settings/general/general_view.h"
#include "ui/settings/phone/phone_settings_view.h"
#include "ui/shell/main_window_view.h"
#include "ui/shell/section_pages.h"
#include "ui/shell/sections.h"

#include <QMouseEvent>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

using namespace mp;

namespace {

// Drives a SettingsPage built on the fixture's view context by resizing it, clicking rows, sending
// keys and calling follow(), then reads the outcome back through object names. The layer() helper
// reduces the page to the name of the layer that is visible, so a test can compare one string.
// Width decides between the wide and narrow layouts, while the requested section and the index
// flag decide what the narrow one shows. The last test reaches the page through a MainWindow
// instead, from handle() to the page of the settings tab.
class SettingsPageTest : public ::testing::Test, public test::ViewFixture {
 protected:
  // The same request goes to the constructor and to follow(), so the second call does not move the
  // page. Its true flag marks the tab as shown, without which back() refuses to act.
  std::unique_ptr<SettingsPage> open(int width, std::optional<QString> toOpen = std::nullopt) {
    auto page = std::make_unique<SettingsPage>(PageContext{.view = context}, toOpen);
    page->resize(width, 800);
    page->follow(toOpen, true);
    page->show();
    nextTurn();
    return page;
  }
  static QString layer(const SettingsPage& page) {
    for (const char* name : {"settingsWide", "settingsIndex", "settingsSingle"}) {
      auto* w = page.findChild<QWidget*>(QString::fromLatin1(name));
      // isVisible() is also false when a parent is hidden, so the page must have been shown. With
      // no layer visible the result is an empty string.
      if (w && w->isVisible()) return QString::fromLatin1(name);
    }
    return {};
  }
  static QString header(const SettingsPage& page) {
    return page.findChild<ElidedLabel*>(QStringLiteral("settingsTitle"))->text();
  }
};

TEST_F(SettingsPageTest, TheWindowWidthChoosesTheLayout) {
  // 820 is the last narrow width and 821 the first wide one, so one pixel switches the layout.
  auto page = open(820);
  EXPECT_EQ(layer(*page), "settingsIndex");
  page->resize(821, 800);
  nextTurn();
  EXPECT_EQ(layer(*page), "settingsWide");
  // Two parents up is where a QScrollArea sits above its content (content, viewport, area). An
  // added wrapper would change which widget is measured.
  EXPECT_EQ(page->findChild<QWidget*>(QStringLiteral("settingsNav"))->parentWidget()->parentWidget()->width(), 250);
  EXPECT_TRUE(page->findChild<NavRow*>(QStringLiteral("settingsNav-general"))->selected());
  EXPECT_TRUE(qobject_cast<GeneralView*>(page->body()));
  EXPECT_LE(page->body()->width(), kSettingsBodyMaxWidth);
}

TEST_F(SettingsPageTest, TheIndexOpensASectionAndBackReturnsToIt) {
  auto page = open(700);
  auto* row = page->findChild<NavRow*>(QStringLiteral("settings-account"));
  ASSERT_TRUE(row);
  row->click();
  nextTurn();
  EXPECT_EQ(layer(*page), "settingsSingle");
  EXPECT_EQ(header(*page), "Account & sync");
  EXPECT_TRUE(qobject_cast<AccountView*>(page->body()));

  // The layer is read with no turn in between, so going back has to switch it at once.
  page->findChild<QToolButton*>(QStringLiteral("settingsBack"))->click();
  EXPECT_EQ(layer(*page), "settingsIndex");

  // The same row pointer is clicked again, so the index rows must survive opening a section.
  row->click();
  // The key goes to the body, not the page, so Alt+Left has to work from inside a section.
  QTest::keyClick(page->body(), Qt::Key_Left, Qt::AltModifier);
  EXPECT_EQ(layer(*page), "settingsIndex");
  row->click();
  QMouseEvent backPress(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::BackButton, Qt::BackButton,
                        Qt::NoModifier);
  // sendEvent() delivers before it returns, which allows an event on the stack and a check right
  // after it.
  QCoreApplication::sendEvent(page.get(), &backPress);
  EXPECT_EQ(layer(*page), "settingsIndex");
}

TEST_F(SettingsPageTest, BackPassesThroughWhileTheTabIsNotShown) {
  auto page = open(700, QStringLiteral("ai"));
  // The section is unchanged here; the call only marks the tab as not shown.
  page->follow(QStringLiteral("ai"), false);
  EXPECT_FALSE(page->back());
  EXPECT_EQ(layer(*page), "settingsSingle");
  page->follow(QStringLiteral("ai"), true);
  EXPECT_TRUE(page->back());
  // The first back() reached the index, so the second has nowhere to go and reports the request as
  // not taken.
  EXPECT_FALSE(page->back());
}

TEST_F(SettingsPageTest, ARequestMovesThePageOnlyWhenItNamesAnotherSection) {
  auto page = open(700);
  page->follow(QStringLiteral("phone"), true);
  nextTurn();
  EXPECT_EQ(layer(*page), "settingsSingle");
  EXPECT_EQ(header(*page), "Phone notifications");
  EXPECT_EQ(page->bodyId(), "phone");
  EXPECT_TRUE(qobject_cast<PhoneSettingsView*>(page->body()));

  page->findChild<QToolButton*>(QStringLiteral("settingsBack"))->click();
  page->findChild<NavRow*>(QStringLiteral("settings-general"))->click();
  // The last request followed was already "phone", so repeating it leaves the user's own choice,
  // general, in place.
  page->follow(QStringLiteral("phone"), true);
  EXPECT_EQ(page->bodyId(), "general");
}

TEST_F(SettingsPageTest, AnUnknownSectionShowsTheGeneralBodyUnderSettings) {
  auto page = open(700, QStringLiteral("bogus"));
  EXPECT_EQ(layer(*page), "settingsSingle");
  EXPECT_EQ(header(*page), "Settings");
  EXPECT_TRUE(qobject_cast<GeneralView*>(page->body()));
}

TEST_F(SettingsPageTest, TheSideNavigationMovesTheBodyAndKeepsTheIndexFlag) {
  auto page = open(1360);
  // A click in the side navigation changes the section but not the index flag, so shrinking to 700
  // lands on the index and not on "data".
  page->findChild<NavRow*>(QStringLiteral("settingsNav-data"))->click();
  nextTurn();
  EXPECT_EQ(page->bodyId(), "data");
  EXPECT_TRUE(page->findChild<NavRow*>(QStringLiteral("settingsNav-data"))->selected());
  EXPECT_FALSE(page->findChild<NavRow*>(QStringLiteral("settingsNav-general"))->selected());
  EXPECT_TRUE(page->frame().index);
  page->resize(700, 800);
  nextTurn();
  EXPECT_EQ(layer(*page), "settingsIndex");
}

TEST_F(SettingsPageTest, TheMainWindowHandsItsRequestsToThePage) {
  // Both fakes are declared outside the inner block, so they outlive the window that is given
  // them.
  test::FakeAppWindowShell shell;
  test::FakeOpeners openers;
  {
    MainWindow window(context, MainWindowPorts{shell, openers});
    window.resize(700, 900);
    window.show();
    window.activateWindow();
    // Keyboard focus needs an active window, and the Escape check below depends on it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    nextTurn();
    window.handle(QStringLiteral("settings:phone"));
    nextTurn();
    auto* page = qobject_cast<SettingsPage*>(window.pages()->page(kSettings));
    ASSERT_TRUE(page);
    EXPECT_EQ(layer(*page), "settingsSingle");
    EXPECT_EQ(header(*page), "Phone notifications");
    // Back on the visible tab returns to the index and stays on the page.
    auto* backButton = page->findChild<QToolButton*>(QStringLiteral("settingsBack"));
    backButton->setFocus();
    QTest::keyClick(backButton, Qt::Key_Escape);
    EXPECT_EQ(layer(*page), "settingsIndex");
    // Escape was used up by the page, so the window did not leave the tab.
    EXPECT_EQ(window.fields().tab, kSettings);
    window.go(kToday);
    EXPECT_TRUE(page->frame().index);
  }
  // Runs what the destroyed window left pending while the fakes still exist.
  nextTurn();
}

}  // namespace
