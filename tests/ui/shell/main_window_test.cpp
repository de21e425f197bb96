/*
 * Drives a MainWindow by request strings, clicks and page callbacks, then checks the window's
 * fields, its page stack and the calls its fake ports recorded. A request reaches the window
 * through the fake shell or handle(); the section and its fields change during that call, while
 * whatever it opens waits for a later event-loop turn. That is why tests call nextTurn() between
 * sending a request and checking the openers. State, presenter and ports belong to the fixture and
 * are shared by the windows a test opens, so recorded calls pile up until the test clears them.
 */
#include "ui/shell/main_window_view.h"

#include "core/records/note.h"
#include "core/records/reminder.h"
#include "core/state/app_state.h"
#include "support/fakes/fake_app_window_shell.h"
#include "support/fakes/fake_openers.h"
#include "support/fakes/fake_update_offer.h"
#include "support/qstring_printer.h"
#include "support/view_fixture.h"
#include "ui/kit/alert_card.h"
#include "ui/shell/alert_overlay.h"
#include "ui/shell/section_pages.h"
#include "ui/shell/sections.h"
#include "ui/shell/side_item.h"
#include "ui/shell/stacked_nav_item.h"
#include "ui/shell/update_banner.h"

#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

using namespace mp;

namespace {

// Owns the objects the window points to: pages are handed the address of openers itself. Each test
// keeps its window in a local unique_ptr, so the window is destroyed before these members are.
class MainWindowTest : public ::testing::Test {
 protected:
  // The width picks the navigation layout: 1360 gives the side bar and 420 the phone layout.
  // Resizing comes before show(), so the first layout already has the wanted width. With show set
  // to false the window is built but stays hidden, which lets a test look at it before its first
  // frame.
  std::unique_ptr<MainWindow> open(double width = 1360, bool show = true) {
    auto w = std::make_unique<MainWindow>(v.context, MainWindowPorts{shell, openers, &updates});
    w->resize(static_cast<int>(width), 852);
    if (show) {
      w->show();
      test::ViewFixture::nextTurn();
    }
    return w;
  }
  test::ViewFixture v;
  test::FakeAppWindowShell shell;
  test::FakeOpeners openers;
  test::FakeUpdateOffer updates;
};

TEST_F(MainWindowTest, OpensOnTodayWithTheSideBar) {
  auto w = open();
  EXPECT_EQ(w->fields().tab, kToday);
  EXPECT_EQ(w->snapshot().layout, NavLayout::sideBar);
  EXPECT_TRUE(w->findChild<QWidget*>("sideBar")->isVisible());
  EXPECT_FALSE(w->findChild<QWidget*>("bottomNav")->isVisible());
  EXPECT_EQ(w->pages()->count(), kSectionCount);
}

// Comparing the pointers proves that a section change only switches the current page. A rebuilt
// Reminders page would lose whatever its widgets held.
TEST_F(MainWindowTest, PagesStayAliveAcrossSections) {
  auto w = open();
  QWidget* reminders = w->pages()->page(kReminders);
  w->go(kCalendar);
  w->go(kReminders);
  EXPECT_EQ(w->pages()->page(kReminders), reminders);
  EXPECT_EQ(w->pages()->currentIndex(), kReminders);
}

// In settingsSection, nullopt means that no section is set, while an empty string is a section
// with no name; "settings" and "settings:" differ in just this.
struct RequestCase {
  const char* text;
  int tab;
  std::optional<QString> settingsSection;
  std::optional<QString> openNote;
  QStringList opened;  // what opens after the next frame
};

// Starts on Calendar with the settings section "general" and the note "n0",
// so what a request leaves alone shows.
TEST_F(MainWindowTest, RequestTable) {
  // The reminder is deleted before the first case runs, yet "reminder:r1" must still open it. The
  // unknown id "nope" also moves to Reminders but opens nothing.
  auto binned = std::make_shared<Reminder>(Reminder{.id = "r1", .title = "Binned"});
  v.state().upsertReminder(binned);
  v.state().deleteReminder(binned);
  const QString general = QStringLiteral("general");
  const QString n0 = QStringLiteral("n0");
  // A request is split at its colons and only the second part counts, so "settings:a:b" gives "a".
  // Names are case-sensitive: "Today" matches nothing and the window stays on Calendar.
  // "new:bogus" and "medication:" open nothing either, and "power" opens its timer without leaving
  // the current section.
  const QList<RequestCase> cases{
      {"quickAdd", kToday, general, n0, {"reminder new"}},
      {"settings", kSettings, std::nullopt, n0, {}},
      {"settings:narration", kSettings, "narration", n0, {}},
      {"settingsX", kSettings, std::nullopt, n0, {}},
      {"settings:", kSettings, "", n0, {}},
      {"settings:a:b", kSettings, "a", n0, {}},
      {"reminder:r1", kReminders, general, n0, {"reminder r1"}},
      {"reminder:nope", kReminders, general, n0, {}},
      {"note:n9", kNotes, general, "n9", {}},
      {"calendar", kCalendar, general, n0, {}},
      {"googlecal", kCalendar, general, n0, {"googleCalendars"}},
      {"alerts", kToday, general, n0, {}},
      {"shopping", kShopping, general, n0, {}},
      {"inbox", kInbox, general, n0, {}},
      {"today", kToday, general, n0, {}},
      {"reminders", kReminders, general, n0, {}},
      {"notes", kNotes, general, n0, {}},
      {"history", kHistory, general, n0, {}},
      {"assistant", kAssistant, general, n0, {}},
      {"phone", kPhone, general, n0, {}},
      {"devices", kDevices, general, n0, {}},
      {"todos", kReminders, general, n0, {}},
      {"new:event", kCalendar, general, n0, {"event new"}},
      {"new:bogus", kCalendar, general, n0, {}},
      {"power", kCalendar, general, n0, {"powerTimer"}},
      {"medications", kToday, general, n0, {"medicationsPage"}},
      {"medication:g7", kToday, general, n0, {"medication g7"}},
      {"medication:", kCalendar, general, n0, {}},
      {"Today", kCalendar, general, n0, {}},
      {"", kCalendar, general, n0, {}},
  };
  // Each case gets a fresh window, so no fields carry over from the case before; the state and the
  // fakes do carry over.
  for (const RequestCase& c : cases) {
    auto w = open();
    w->handle(QStringLiteral("settings:general"));
    w->handle(QStringLiteral("note:n0"));
    // This comes last because a plain section request keeps the settings section and the open
    // note, whereas either request above would leave its own section current.
    w->handle(QStringLiteral("calendar"));
    test::ViewFixture::nextTurn();
    // The turn before this lets anything the setup queued be recorded first, so that the clear
    // removes it along with the calls of the previous case.
    openers.calls.clear();

    shell.send(QString::fromUtf8(c.text));
    // The fields change at once; what opens waits for the next frame.
    EXPECT_EQ(w->fields().tab, c.tab) << c.text;
    EXPECT_EQ(w->pages()->currentIndex(), c.tab) << c.text;
    EXPECT_EQ(w->fields().settingsSection, c.settingsSection) << c.text;
    // The settings page is told the same, a cleared section included.
    const QVariant told = w->pages()->page(kSettings)->property("settingsSection");
    // An invalid QVariant stands for no section. A QVariant holding an empty string is still
    // valid, which keeps the "settings:" case apart from a cleared section.
    EXPECT_EQ(told.isValid() ? std::optional(told.toString()) : std::nullopt, c.settingsSection) << c.text;
    EXPECT_EQ(w->fields().openNote, c.openNote) << c.text;
    EXPECT_TRUE(openers.calls.isEmpty()) << c.text;
    test::ViewFixture::nextTurn();
    EXPECT_EQ(openers.calls, c.opened) << c.text;
  }
}

TEST_F(MainWindowTest, PagesReachWhatTheyOpenAndMoveTheWindow) {
  auto w = open();
  // Pages act on the window only through this context. It must carry the same openers, state and
  // presenter the window was given, or a page would work on other data than the rest of the
  // program.
  const PageContext& page = w->pages()->context();
  ASSERT_EQ(page.openers, &openers);
  EXPECT_EQ(page.view.state, v.context.state);
  EXPECT_EQ(page.view.presenter, v.context.presenter);

  page.openers->openReminderEditor(w.get(), std::make_shared<Reminder>(Reminder{.id = "r7"}), false);
  EXPECT_EQ(openers.calls, QStringList{"reminder r7"});

  // The callback takes the same request strings as the shell, here one with a settings section,
  // and the move is complete when it returns.
  page.go(QStringLiteral("settings:ai"));
  EXPECT_EQ(w->fields().tab, kSettings);
  EXPECT_EQ(w->fields().settingsSection, QStringLiteral("ai"));
  EXPECT_EQ(w->pages()->currentIndex(), kSettings);

  page.ask(QStringLiteral("What is due today?"));
  EXPECT_EQ(w->fields().tab, kAssistant);
  EXPECT_EQ(w->fields().askPrompt, QStringLiteral("What is due today?"));
}

TEST_F(MainWindowTest, PendingRequestRunsAfterTheFirstFrame) {
  // Set before the window is built, because the window takes the pending request while it is being
  // constructed.
  shell.pending = QStringLiteral("googlecal");
  auto w = open(1360, false);
  EXPECT_EQ(shell.pending, std::nullopt);  // taken once, at the start
  EXPECT_EQ(w->fields().tab, kToday);
  w->show();
  EXPECT_EQ(w->fields().tab, kToday);
  EXPECT_TRUE(openers.calls.isEmpty());
  // Two turns are run: the request waits for the first frame, and what a request opens waits for
  // the frame after it was handled.
  test::ViewFixture::nextTurn();
  test::ViewFixture::nextTurn();
  EXPECT_EQ(w->fields().tab, kCalendar);
  EXPECT_EQ(openers.calls, QStringList{"googleCalendars"});
}

// A request that arrives while the window is hidden is dropped whole: "history" would otherwise
// have changed the section during the call.
TEST_F(MainWindowTest, NothingWhileHidden) {
  auto w = open();
  w->hide();
  shell.send(QStringLiteral("history"));
  shell.send(QStringLiteral("power"));
  test::ViewFixture::nextTurn();
  EXPECT_EQ(w->fields().tab, kToday);
  EXPECT_TRUE(openers.calls.isEmpty());
}

// Here the request is accepted while the window is visible, so the window has to be checked again
// when the queued action comes due.
TEST_F(MainWindowTest, ActionsWaitingForTheFrameDropWhenHiddenMeanwhile) {
  auto w = open();
  shell.send(QStringLiteral("power"));
  w->hide();
  test::ViewFixture::nextTurn();
  EXPECT_TRUE(openers.calls.isEmpty());
}

TEST_F(MainWindowTest, NewNoteSavesAnEmptyNoteWithoutHistoryAndOpensIt) {
  auto w = open();
  const qsizetype notesBefore = v.state().notes().size();
  const qsizetype historyBefore = v.state().history().size();
  shell.send(QStringLiteral("new:note"));
  EXPECT_EQ(v.state().notes().size(), notesBefore);  // not before the next frame
  test::ViewFixture::nextTurn();
  // A fatal check, since last() below needs a list that is not empty. It also relies on the new
  // note being added at the end of the list.
  ASSERT_EQ(v.state().notes().size(), notesBefore + 1);
  const NotePtr note = v.state().notes().last();
  EXPECT_TRUE(note->title.isEmpty());
  EXPECT_TRUE(note->body.isEmpty());
  EXPECT_EQ(v.state().history().size(), historyBefore);
  EXPECT_EQ(w->fields().tab, kNotes);
  EXPECT_EQ(w->fields().openNote, note->id);
  EXPECT_EQ(w->pages()->page(kNotes)->property("openNote").toString(), note->id);
}

TEST_F(MainWindowTest, NewShoppingFocusesTheShoppingPage) {
  auto w = open();
  shell.send(QStringLiteral("new:shopping"));
  test::ViewFixture::nextTurn();
  EXPECT_EQ(w->fields().tab, kShopping);
  // This request is settled inside the window: the number is passed to the page as a property, and
  // no opener is called.
  EXPECT_EQ(w->fields().shopFocus, 1);
  EXPECT_EQ(w->pages()->page(kShopping)->property("shopFocus").toInt(), 1);
  EXPECT_TRUE(openers.calls.isEmpty());
}

// The assistant page is the exception to pages staying alive. Each ask replaces it, even when the
// prompt is unchanged, so a check such as "same prompt, nothing to do" would break this.
TEST_F(MainWindowTest, AskingTwiceWithOnePromptMakesTheAssistantPageTwice) {
  auto w = open();
  const int before = w->pages()->assistantBuilds();
  w->askAi(QStringLiteral("Summarise this mail"));
  QWidget* first = w->pages()->page(kAssistant);
  w->askAi(QStringLiteral("Summarise this mail"));
  QWidget* second = w->pages()->page(kAssistant);
  EXPECT_EQ(w->pages()->assistantBuilds(), before + 2);
  // The first page may be gone by now, so its pointer is compared but not followed.
  EXPECT_NE(first, second);
  EXPECT_EQ(second->objectName(), "page.ai2");
  EXPECT_EQ(second->property("askPrompt").toString(), "Summarise this mail");
  EXPECT_EQ(w->pages()->currentIndex(), kAssistant);
}

TEST_F(MainWindowTest, AlertOverlayOnEverySectionButToday) {
  auto w = open();
  v.state().fireInfo(QStringLiteral("a"), QStringLiteral("Water the plants"), QString());
  test::ViewFixture::nextTurn();
  auto* overlay = w->findChild<AlertOverlay*>();
  EXPECT_FALSE(overlay->isVisible());
  w->go(kReminders);
  ASSERT_TRUE(overlay->isVisible());
  EXPECT_EQ(overlay->card()->width(), 380);
  // The point (380, 0) is the card's top right corner. In window coordinates it must lie at x =
  // 1360 - 12 = 1348 and y = 30 + 12 = 42, which puts the card's left edge at 968.
  EXPECT_EQ(overlay->card()->mapTo(w.get(), QPoint(380, 0)), QPoint(1360 - 12, 30 + 12));
  // One alert needs no button to dismiss them all; it appears with the second. isVisibleTo() asks
  // about the button's own state relative to the overlay.
  EXPECT_FALSE(overlay->dismissAll()->isVisibleTo(overlay));
  v.state().fireInfo(QStringLiteral("b"), QStringLiteral("Call Sam"), QString());
  test::ViewFixture::nextTurn();
  EXPECT_TRUE(overlay->dismissAll()->isVisibleTo(overlay));
  EXPECT_EQ(overlay->card()->snapshot().title, "Call Sam");

  auto* bell = w->findChild<QWidget*>("sideBar")->findChild<QToolButton*>("alertsBell");
  ASSERT_TRUE(bell->isVisible());
  // The bell leads to Today, where the overlay hides although both alerts are still active. The
  // bell itself goes only once they are dismissed.
  bell->click();
  EXPECT_EQ(w->fields().tab, kToday);
  EXPECT_FALSE(overlay->isVisible());
  v.state().dismissAll();
  test::ViewFixture::nextTurn();
  EXPECT_FALSE(bell->isVisible());
}

TEST_F(MainWindowTest, UpdateBannerOffersTheRelease) {
  v.state().updateSettings([](Settings& s) { s.updateMode = UpdateMode::ask; });
  auto w = open();
  auto* banner = w->findChild<UpdateBanner*>();
  EXPECT_FALSE(banner->isVisible());
  updates.offer(QStringLiteral("1.4.0"));
  test::ViewFixture::nextTurn();
  ASSERT_TRUE(banner->isVisible());
  EXPECT_EQ(banner->text(), "Mirel Pindle 1.4.0 is available.");
  banner->findChild<QPushButton*>("updateBanner.whatsNew")->click();
  EXPECT_EQ(w->fields().tab, kSettings);
  EXPECT_EQ(w->fields().settingsSection, "updates");
  // Number 10 is Settings, already the current section, so clicking it must not clear "updates".
  // The click on side.1 further down leaves Settings, and that does clear it.
  w->findChild<SideItem*>("side.10")->click();
  EXPECT_EQ(w->fields().settingsSection, "updates");
  banner->findChild<QPushButton*>("updateBanner.update")->click();
  test::ViewFixture::nextTurn();
  EXPECT_EQ(updates.downloads, 1);
  EXPECT_FALSE(banner->isVisible());
  w->findChild<SideItem*>("side.1")->click();
  EXPECT_EQ(w->fields().settingsSection, std::nullopt);
}

TEST_F(MainWindowTest, PhoneLayoutMoreSheetSetsTheSectionAlone) {
  auto w = open(420);
  EXPECT_EQ(w->snapshot().layout, NavLayout::phone);
  EXPECT_FALSE(w->findChild<QWidget*>("windowBar")->isVisible());
  w->handle(QStringLiteral("settings:updates"));
  w->handle(QStringLiteral("note:n1"));
  // The window stands on Notes after the last request. Leaving it clears the open note but not the
  // settings section, which the sheet test below depends on.
  w->findChild<StackedNavItem*>("bottom.0")->click();
  EXPECT_EQ(w->fields().openNote, std::nullopt);
  EXPECT_EQ(w->fields().settingsSection, "updates");

  // The fake presenter needs its answer before the sheet is asked for. The answer is the section
  // number as text, and choosing it changes the section without touching "updates".
  v.presenter.answer(QStringLiteral("10"));
  w->findChild<StackedNavItem*>("bottom.more")->click();
  test::ViewFixture::nextTurn();
  EXPECT_EQ(v.presenter.asked().last(), "sheet: More");
  EXPECT_EQ(w->fields().tab, kSettings);
  EXPECT_EQ(w->fields().settingsSection, "updates");
  EXPECT_TRUE(w->snapshot().nav.last().chosen);

  // Negative answers are no sections but actions: -1 opens the routines week and -2 the
  // medications page. A dismissed sheet does nothing, and the section stays Settings throughout.
  v.presenter.answer(QStringLiteral("-1"));
  w->openMore();
  v.presenter.answer(QStringLiteral("-2"));
  w->openMore();
  v.presenter.dismiss();
  w->openMore();
  test::ViewFixture::nextTurn();
  EXPECT_EQ(openers.calls, (QStringList{"routinesWeek", "medicationsPage"}));
  EXPECT_EQ(w->fields().tab, kSettings);
}

TEST_F(MainWindowTest, AddMenuStartsTheChosenKind) {
  auto w = open(900);
  v.presenter.answer(QStringLiteral("followup"));
  w->plus(w->findChild<QWidget*>("addButton.small"));
  test::ViewFixture::nextTurn();
  EXPECT_TRUE(v.presenter.asked().last().startsWith("menu: todo, shopping, project"));
  EXPECT_EQ(openers.calls, QStringList{"reminder new"});
  // The recorded call reads "reminder new" for a quick add too, so the chosen kind has to be read
  // from the reminder that was passed to the opener.
  EXPECT_EQ(openers.reminder->kind, ItemKind::followup);
  v.presenter.dismiss();
  w->plus(w->findChild<QWidget*>("addButton.small"));
  test::ViewFixture::nextTurn();
  EXPECT_EQ(openers.calls.size(), 1);
}

// The window buttons go through the shell port, not straight to the widget, so the window is still
// usable after the close click and the fourth button can be tested.
TEST_F(MainWindowTest, WindowButtons) {
  auto w = open();
  w->findChild<QToolButton*>("windowBar.minimise")->click();
  w->findChild<QToolButton*>("windowBar.maximise")->click();
  w->findChild<QToolButton*>("windowBar.close")->click();
  w->findChild<QWidget*>("sideBar")->findChild<QToolButton*>("backToWidget")->click();
  EXPECT_EQ(shell.calls, (QStringList{"minimize", "toggleMaximize", "close", "enterWidget"}));
}

}  // namespace
