// The desktop widget's header on a real state with virtual time: the voice
// button, the options and sections menus as their entries read, today's
// progress, and what the buttons and menu choices do to the settings and the
// desktop, through a scripted presenter and recorded desktop steps.
#include "core/json/json.h"
#include "core/settings/settings.h"
#include "support/fakes/fake_desktop_steps.h"
#include "support/qstring_printer.h"
#include "support/state_items.h"
#include "support/view_fixture.h"
#include "ui/kit/drag_to_move.h"
#include "ui/widget/add_panel.h"
#include "ui/widget/widget_header_actions.h"
#include "ui/widget/widget_header_clock.h"
#include "ui/widget/widget_header_snapshot.h"
#include "ui/widget/widget_header_view.h"
#include "ui/widget/widget_view.h"

#include <QContextMenuEvent>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace mp {
namespace {

using test::dayAt;
using test::hold;

// Runs the widget's header and menus against a state whose clock moves only when a test moves it.
// No real menu opens: a test queues its choices with the scripted presenter, opens the menu
// through headerActions() or a button, settles, and reads the settings, the view and the recorded
// desktop calls. Choices must be queued before the menu is asked for, and the recorded calls pile
// up until a test clears them. What the menus say is checked without a view, on lists made
// straight from the settings.
class WidgetHeaderTest : public testing::Test {
 protected:
  WidgetHeaderTest() {
    fx.context.services.desktop = &desktop;
    state().start();
  }
  AppState& state() { return fx.state(); }
  const Settings& settings() { return fx.settings(); }
  static void settle() { test::ViewFixture::nextTurn(); }
  void change(const std::function<void(Settings&)>& f) { state().updateSettings(f); }
  // Built on request and not in the constructor, so a test can fill the state or the settings
  // first. The caller owns the view, which as a local of the test is destroyed before the fixture.
  std::unique_ptr<WidgetView> shown() {
    auto view = std::make_unique<WidgetView>(fx.context);
    view->resize(320, 460);
    view->show();
    settle();
    return view;
  }
  // What the menu of `entries` reads: "key label", a "[x]" or "[ ]" for a
  // checkable one, "—" before an entry under a divider.
  static QStringList lines(const QList<MenuEntry>& entries) {
    QStringList out;
    for (const MenuEntry& e : entries) {
      // A checked entry under a divider reads "— [x] sticky Sticky on desktop"; an ordinary one is
      // just "history History…".
      QString line = e.separatorBefore ? QStringLiteral("— ") : QString();
      if (e.checkable) line += e.checked ? QStringLiteral("[x] ") : QStringLiteral("[ ] ");
      out << line + e.key + QStringLiteral(" ") + e.label;
    }
    return out;
  }

  // Declared above fx and so destroyed after it, because fx's context holds a pointer to it.
  test::FakeDesktopSteps desktop;
  test::ViewFixture fx;
};

// The voice button for each voice state, and what pressing it leaves.
TEST_F(WidgetHeaderTest, TheVoiceButtonFollowsTheVoiceHereAndItsPressTurnsItBackOn) {
  const Time sevenTomorrow = dayAt(1, 7);
  struct Case {
    const char* name;
    VoiceHere here;
    // In milliseconds, with 0 for no quiet time.
    std::int64_t quietUntil;
    // No value means that there is no button at all.
    std::optional<QString> icon;
    QString tooltip;
    VoicePress press;
  };
  // In the last case both states meet: being off decides the icon, while the quiet time decides
  // the tooltip and what a press does.
  const Case cases[] = {
      {"all", VoiceHere::all, 0, std::nullopt, {}, VoicePress::toggleMute},
      {"off", VoiceHere::off, 0, QStringLiteral("volume_off"), QStringLiteral("Voice is muted. Tap to turn it back on."),
       VoicePress::toggleMute},
      {"asked", VoiceHere::asked, 0, QStringLiteral("volume_mute"),
       QStringLiteral("Voice is muted. Tap to turn it back on."), VoicePress::toggleMute},
      {"quiet until 7 tomorrow", VoiceHere::all, sevenTomorrow.ms(), QStringLiteral("volume_mute"),
       QStringLiteral("Quiet until 7 AM tomorrow. Tap to talk again."), VoicePress::endQuiet},
      {"off and quiet", VoiceHere::off, sevenTomorrow.ms(), QStringLiteral("volume_off"),
       QStringLiteral("Quiet until 7 AM tomorrow. Tap to talk again."), VoicePress::endQuiet},
  };
  auto view = shown();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    change([&](Settings& s) {
      s.voiceHere = c.here;
      s.voiceQuietUntil = c.quietUntil;
    });
    // The function answers from the settings at once; the button on the card follows only after
    // settle().
    const std::optional<WidgetVoiceButton> b = widgetVoiceButton(settings());
    ASSERT_EQ(b.has_value(), c.icon.has_value());
    settle();
    QToolButton* button = view->header()->voiceButton();
    EXPECT_EQ(button->isVisible(), c.icon.has_value());
    // With the voice on there is no button, so nothing is left to read or press in that case.
    if (!b) continue;
    EXPECT_EQ(b->icon, *c.icon);
    EXPECT_EQ(b->tooltip, c.tooltip);
    EXPECT_EQ(b->press, c.press);
    EXPECT_EQ(button->toolTip(), c.tooltip);

    desktop.calls.clear();
    button->click();
    // The same end for every case. Even "off and quiet", whose press is endQuiet, comes back with
    // the voice fully on after a single press.
    EXPECT_EQ(settings().voiceHere, VoiceHere::all);
    EXPECT_FALSE(settings().voiceQuietNow());
    // The calls were cleared just before the click, so this is exactly one rebuild of the tray
    // menu for each press.
    EXPECT_EQ(desktop.calls, QStringList{QStringLiteral("rebuildTrayMenu")});
    settle();
    // The press removes the reason for the button, so it hides itself again.
    EXPECT_FALSE(button->isVisible());
  }
}

// The list is compared as a whole, so the order, the dividers and the shortcuts in the labels
// count as much as the entries. A new entry also shifts the indexes used in the second half.
TEST_F(WidgetHeaderTest, TheOptionsMenuReadsItsEighteenEntriesFromTheSettings) {
  change([](Settings& s) {
    s.widgetMode = WidgetMode::sticky;
    s.voiceQuietUntil = dayAt(1, 7).ms();
  });
  // Quiet time does not check the mute entry; it shows in the entry below, which offers to talk
  // again.
  const QStringList stickyQuiet = lines(widgetOptionsMenu(settings()));
  EXPECT_EQ(stickyQuiet.size(), 18);
  EXPECT_EQ(stickyQuiet, (QStringList{
                             QStringLiteral("open Open Mirel Pindle"),
                             QStringLiteral("narrate Read out today  (Ctrl+Alt+R)"),
                             QStringLiteral("narrate_soon Read out what's coming up  (Ctrl+Alt+U)"),
                             QStringLiteral("narrate_week Read out this week  (Ctrl+Alt+W)"),
                             QStringLiteral("read_mail Read out new email  (Ctrl+Alt+E)"),
                             QStringLiteral("power Power timer…  (Ctrl+Alt+P)"),
                             QStringLiteral("— [ ] mute Mute all voice  (Ctrl+Alt+V)"),
                             QStringLiteral("talk Talk again (quiet until 7 AM tomorrow)"),
                             QStringLiteral("what_voice What's read aloud…"),
                             QStringLiteral("history History…"),
                             QStringLiteral("— [x] sticky Sticky on desktop"),
                             QStringLiteral("[ ] overlay Game overlay (on top)"),
                             QStringLiteral("[ ] ontop Keep sticky above windows"),
                             QStringLiteral("[ ] lock Lock position & size"),
                             QStringLiteral("— range Show: Today  ›"),
                             QStringLiteral("sections Show or hide sections…"),
                             QStringLiteral("settings Widget settings…"),
                             QStringLiteral("hide Hide widget  (Ctrl+Alt+H)"),
                         }));

  change([](Settings& s) {
    s.widgetMode = WidgetMode::overlay;
    s.voiceQuietUntil = 0;
    s.voiceHere = VoiceHere::off;
    s.widgetLocked = true;
    s.stickyOnTop = true;
    s.widgetRange = WidgetRange::week;
  });
  const QStringList overlayMuted = lines(widgetOptionsMenu(settings()));
  EXPECT_EQ(overlayMuted.size(), 18);
  // Starts from the first list and replaces only the seven entries that depend on the changed
  // settings; the other eleven must read the same.
  QStringList expected = stickyQuiet;
  expected[6] = QStringLiteral("— [x] mute Mute all voice  (Ctrl+Alt+V)");
  // This entry changes its key as well as its label: "talk" while it is quiet, "quiet" otherwise.
  expected[7] = QStringLiteral("quiet Quiet for 1 hour");
  expected[10] = QStringLiteral("— [ ] sticky Sticky on desktop");
  expected[11] = QStringLiteral("[x] overlay Game overlay (on top)");
  expected[12] = QStringLiteral("[x] ontop Keep sticky above windows");
  expected[13] = QStringLiteral("[x] lock Lock position & size");
  expected[14] = QStringLiteral("— range Show: Week  ›");
  EXPECT_EQ(overlayMuted, expected);
}

TEST_F(WidgetHeaderTest, TheRangeCyclesTodayThreeDaysWeek) {
  EXPECT_EQ(nextWidgetRange(WidgetRange::today), WidgetRange::threeDays);
  EXPECT_EQ(nextWidgetRange(WidgetRange::threeDays), WidgetRange::week);
  EXPECT_EQ(nextWidgetRange(WidgetRange::week), WidgetRange::today);
  // A stored value outside the cycle reads as today, whose next is 3 days.
  EXPECT_EQ(Settings::fromJson(Json{{"widgetRange", "month"}}).widgetRange, WidgetRange::today);
  EXPECT_EQ(widgetRangeLabel(WidgetRange::threeDays), QStringLiteral("3 days"));

  auto view = shown();
  // One step that wraps round from the end of the cycle and one from its start, this time through
  // the menu.
  for (const auto& step : {std::pair{WidgetRange::week, WidgetRange::today},
                           std::pair{WidgetRange::today, WidgetRange::threeDays}}) {
    change([from = step.first](Settings& s) { s.widgetRange = from; });
    fx.presenter.answer(QStringLiteral("range"));
    view->headerActions()->openOptions({40, 40});
    settle();
    EXPECT_EQ(settings().widgetRange, step.second);
  }
  // Both queued choices were used, so the menu really asked each time.
  EXPECT_TRUE(fx.presenter.scriptDone());
}

TEST_F(WidgetHeaderTest, ProgressCountsTodaysRemindersWithoutProjects) {
  // With nothing to count the result is 0, not a division by zero.
  EXPECT_EQ(todayProgress(state(), dayAt(0, 9)), 0.0) << "nothing today: an empty bar";
  hold(state(), {.title = QStringLiteral("Water the plants"), .due = dayAt(0, 8), .done = true});
  hold(state(), {.title = QStringLiteral("Call Ann"), .due = dayAt(0, 11)});
  hold(state(), {.title = QStringLiteral("Post the parcel"), .due = dayAt(0, 17)});
  // A finished project for today and a finished reminder from yesterday, neither of which may
  // count. Either one would turn 1/3 into 2/4, and both together into 3/5.
  hold(state(), {.title = QStringLiteral("Kitchen"), .due = dayAt(0, 10), .done = true, .kind = ItemKind::project});
  hold(state(), {.title = QStringLiteral("Yesterday's"), .due = dayAt(-1, 10), .done = true});
  // Three reminders count for today, the one done at 8:00 and the two still open, which gives 1/3.
  EXPECT_DOUBLE_EQ(todayProgress(state(), dayAt(0, 9)), 1.0 / 3.0);
  auto view = shown();
  EXPECT_DOUBLE_EQ(view->header()->progress()->value(), 1.0 / 3.0);
}

TEST_F(WidgetHeaderTest, LockStopsTheHandleAndMakesTheWindowFixed) {
  auto view = shown();
  DragToMove* handle = view->header()->handle();
  // The press alone counts as a drag started; the pointer does not move before it is released.
  QTest::mousePress(handle, Qt::LeftButton, {}, {10, 10});
  QTest::mouseRelease(handle, Qt::LeftButton, {}, {10, 10});
  EXPECT_EQ(handle->dragsStarted(), 1);

  fx.presenter.answer(QStringLiteral("lock"));
  view->headerActions()->openOptions({200, 30});
  settle();
  EXPECT_TRUE(settings().widgetLocked);
  // The window gets the opposite of the setting: locked is true, so resizable is false. The list
  // is compared whole, so no other desktop step was taken.
  EXPECT_EQ(desktop.calls, QStringList{QStringLiteral("setResizable false")});
  QTest::mousePress(handle, Qt::LeftButton, {}, {10, 10});
  QTest::mouseRelease(handle, Qt::LeftButton, {}, {10, 10});
  // The handle counts over its whole life, so a total still at 1 means that the second press
  // started nothing.
  EXPECT_EQ(handle->dragsStarted(), 1) << "no drag once locked";

  desktop.calls.clear();
  // The same entry again: the choice flips the lock, it does not just set it.
  fx.presenter.answer(QStringLiteral("lock"));
  view->headerActions()->openOptions({200, 30});
  settle();
  EXPECT_FALSE(settings().widgetLocked);
  EXPECT_EQ(desktop.calls, QStringList{QStringLiteral("setResizable true")});
}

TEST_F(WidgetHeaderTest, WindowChoicesChangeTheSettingThenPlaceTheWindow) {
  auto view = shown();
  struct Case {
    const char* choice;
    QStringList calls;
  };
  // The cases run in this order on one view and their settings add up. Changing the mode also
  // rebuilds the tray menu, while "ontop" only places the window again; the last five go straight
  // to a desktop step.
  const Case cases[] = {
      {"overlay", {QStringLiteral("applyWidgetSettings"), QStringLiteral("rebuildTrayMenu")}},
      {"sticky", {QStringLiteral("applyWidgetSettings"), QStringLiteral("rebuildTrayMenu")}},
      {"ontop", {QStringLiteral("applyWidgetSettings")}},
      {"hide", {QStringLiteral("hideWindow")}},
      {"power", {QStringLiteral("enterApp power")}},
      {"what_voice", {QStringLiteral("enterApp settings:narration")}},
      {"settings", {QStringLiteral("enterApp settings:widget")}},
      {"open", {QStringLiteral("enterApp")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.choice);
    // Cleared for each case, so a call left from the one before cannot pass for this one's.
    desktop.calls.clear();
    fx.presenter.answer(QString::fromLatin1(c.choice));
    view->headerActions()->openOptions({200, 30});
    settle();
    EXPECT_EQ(desktop.calls, c.calls);
    // The mode is read right after its own case, since "sticky" comes next and replaces it.
    if (QLatin1String(c.choice) == QLatin1String("overlay")) {
      EXPECT_EQ(settings().widgetMode, WidgetMode::overlay);
    }
    if (QLatin1String(c.choice) == QLatin1String("sticky")) {
      EXPECT_EQ(settings().widgetMode, WidgetMode::sticky);
    }
  }
  // Set by the "ontop" case and left alone by the five choices after it.
  EXPECT_TRUE(settings().stickyOnTop);

  // A dismissed menu does nothing.
  desktop.calls.clear();
  // A copy of all the settings, so the comparison below catches a change to any setting it covers.
  const Settings before = settings();
  fx.presenter.dismiss();
  view->headerActions()->openOptions({200, 30});
  settle();
  EXPECT_TRUE(desktop.calls.isEmpty());
  EXPECT_EQ(settings(), before);
}

TEST_F(WidgetHeaderTest, QuietAndMuteFromTheMenu) {
  auto view = shown();
  fx.presenter.answer(QStringLiteral("quiet"));
  view->headerActions()->openOptions({200, 30});
  settle();
  EXPECT_TRUE(settings().voiceQuietNow());
  // Virtual time stands still between the choice and this line, so the hour can be compared to the
  // millisecond.
  EXPECT_EQ(settings().voiceQuietUntil, (fx.f.time.now() + hours(1)).ms());
  EXPECT_TRUE(view->header()->voiceButton()->isVisible());

  // "talk" takes the place of "quiet" in the menu for as long as the quiet time lasts.
  fx.presenter.answer(QStringLiteral("talk"));
  view->headerActions()->openOptions({200, 30});
  settle();
  EXPECT_FALSE(settings().voiceQuietNow());

  fx.presenter.answer(QStringLiteral("mute"));
  view->headerActions()->openOptions({200, 30});
  settle();
  EXPECT_EQ(settings().voiceHere, VoiceHere::off);
  // The calls are not cleared in this test: quiet, talk and mute have each rebuilt the tray menu
  // once.
  EXPECT_EQ(desktop.calls.count(QStringLiteral("rebuildTrayMenu")), 3);
}

TEST_F(WidgetHeaderTest, ASectionChoiceFlipsItsSettingAndTheMenuComesBackAtTheSamePoint) {
  hold(state(), {.title = QStringLiteral("Fix the shelf")});
  auto view = shown();
  // The section has to be there first, or its absence at the end would prove nothing.
  ASSERT_NE(view->snapshot().section(QStringLiteral("todo")), nullptr);
  const QPoint at(250, 40);
  // The options menu's "Show or hide sections…", then two choices, then Escape.
  fx.presenter.answer(QStringLiteral("sections"));
  fx.presenter.answer(QStringLiteral("todo"));
  fx.presenter.answer(QStringLiteral("done"));
  fx.presenter.dismiss();
  view->headerActions()->openOptions(at);
  settle();
  EXPECT_TRUE(fx.presenter.scriptDone());
  // Four menus at one point: the options once, then the sections on opening and again after each
  // of the two choices.
  EXPECT_EQ(fx.presenter.menuPoints, (QList<QPoint>{at, at, at, at}));
  // The two switches start on opposite sides, so one choice turns its section off and the other
  // turns its section on.
  EXPECT_FALSE(settings().widgetShowTodo);
  EXPECT_TRUE(settings().widgetShowCompleted);
  // The last menu shows both check marks moved.
  QStringList checked;
  for (const MenuEntry& e : fx.presenter.lastMenu)
    if (e.checked) checked << e.key;
  EXPECT_FALSE(checked.contains(QStringLiteral("todo")));
  EXPECT_TRUE(checked.contains(QStringLiteral("done")));
  // The last menu is the sections menu with its twelve switches, not the options menu with
  // eighteen entries.
  EXPECT_EQ(fx.presenter.lastMenu.size(), 12);
  EXPECT_EQ(view->snapshot().section(QStringLiteral("todo")), nullptr) << "the card redrew without it";
  // Four questions in all, the dismissed one included: a dismissal does not bring the menu back.
  EXPECT_EQ(fx.presenter.asked().size(), 4);
}

TEST_F(WidgetHeaderTest, TheSectionsMenuNamesTwelveSwitches) {
  Settings s;
  QStringList labels;
  for (const MenuEntry& e : widgetSectionsMenu(s)) {
    EXPECT_TRUE(e.checkable);
    labels << e.label;
  }
  EXPECT_EQ(labels, (QStringList{QStringLiteral("\"Ask Pindle\" box"), QStringLiteral("Projects"),
                                 QStringLiteral("Routines"), QStringLiteral("Medications"),
                                 QStringLiteral("Shopping list"), QStringLiteral("Calendar events"),
                                 QStringLiteral("To do (no date)"), QStringLiteral("Coming up"),
                                 QStringLiteral("Pinned notes"), QStringLiteral("Email"),
                                 QStringLiteral("Phone notifications"), QStringLiteral("Completed items")}));
  // Each key works on a fresh copy of the defaults, so a difference from s can come only from that
  // one flip.
  for (const char* key : {"ask", "phone", "email"}) {
    Settings flipped;
    ASSERT_TRUE(flipWidgetSection(flipped, QString::fromLatin1(key)));
    EXPECT_NE(flipped, s) << key;
  }
  // A key that names no section is reported as false, which lets a caller tell it from a real
  // flip.
  EXPECT_FALSE(flipWidgetSection(s, QStringLiteral("clock")));
}

TEST_F(WidgetHeaderTest, TheAddButtonClosesAnOpenPanelWithoutAMenu) {
  auto view = shown();
  QToolButton* add = view->header()->addButton();
  EXPECT_EQ(add->property("tapGroup").toString(), QString::fromLatin1(AddPanel::kTapGroup));
  // Opened directly and not through the add menu, so any question recorded later would come from
  // the click.
  view->toggleAdd(AddKind::note);
  settle();
  ASSERT_NE(view->addPanel(), nullptr);
  EXPECT_EQ(add->toolTip(), QStringLiteral("Close"));
  // With a panel open the same button closes it, and its tooltip says so; the longer tooltip
  // returns afterwards.
  add->click();
  settle();
  EXPECT_EQ(view->addPanel(), nullptr);
  // Nothing was asked, so the click went straight to closing and did not offer the kinds to add.
  EXPECT_TRUE(fx.presenter.asked().isEmpty());
  EXPECT_EQ(add->toolTip(), QStringLiteral("Add a to-do, note, event…"));
}

TEST_F(WidgetHeaderTest, TheAddMenuOpensThePanelInTheWidgetOrAsksTheMainWindow) {
  auto view = shown();
  QToolButton* add = view->header()->addButton();
  // Shopping has no panel in the widget, so the choice goes to the main window and names what to
  // add there.
  fx.presenter.answer(QStringLiteral("shopping"));
  add->click();
  settle();
  EXPECT_EQ(desktop.calls, QStringList{QStringLiteral("enterApp new:shopping")});
  EXPECT_EQ(view->addPanel(), nullptr);
  // Under the button.
  ASSERT_EQ(fx.presenter.menuPoints.size(), 1);
  // Menu points are screen coordinates, so the button's corner is mapped before the comparison.
  EXPECT_EQ(fx.presenter.menuPoints[0], add->mapToGlobal(add->rect().bottomLeft()));

  // Focusing the window fails: the panel opens all the same.
  desktop.calls.clear();
  // Makes this one desktop step fail for the second choice; it is taken back before the third.
  desktop.failing << QStringLiteral("focusWindow");
  fx.presenter.answer(QStringLiteral("todo"));
  add->click();
  settle();
  ASSERT_NE(view->addPanel(), nullptr);
  EXPECT_EQ(view->addPanel()->kind(), AddKind::todo);
  // A to-do is added in the widget itself, so the main window is not called.
  EXPECT_TRUE(desktop.calls.isEmpty());

  // Dismissed: nothing.
  view->closeAdd();
  desktop.failing.clear();
  fx.presenter.dismiss();
  add->click();
  settle();
  EXPECT_EQ(view->addPanel(), nullptr);
  EXPECT_TRUE(desktop.calls.isEmpty());
}

TEST_F(WidgetHeaderTest, ARightClickOnTheCardOpensTheOptionsMenu) {
  auto view = shown();
  // The right click will ask with a menu, so its answer is queued beforehand; a dismissal leaves
  // everything as it is.
  fx.presenter.dismiss();
  // Half way across and 30 pixels above the bottom edge, on the card and well away from the
  // header's buttons.
  const QPoint inside(view->width() / 2, view->height() - 30);
  // Carries the point twice, within the card and on the screen; the menu has to open at the one on
  // the screen.
  QContextMenuEvent click(QContextMenuEvent::Mouse, inside, view->mapToGlobal(inside));
  QCoreApplication::sendEvent(view.get(), &click);
  settle();
  ASSERT_EQ(fx.presenter.asked().size(), 1);
  // The first two keys are enough to tell the options menu from the sections menu.
  EXPECT_TRUE(fx.presenter.asked()[0].startsWith(QStringLiteral("menu: open, narrate")));
  EXPECT_EQ(fx.presenter.menuPoints, QList<QPoint>{view->mapToGlobal(inside)});
}

TEST_F(WidgetHeaderTest, TheClockDrawsEveryDigitInACellOfOneWidth) {
  change([](Settings& s) { s.use24h = true; });
  auto view = shown();
  const auto* clock = view->header()->clock();
  EXPECT_EQ(clock->text(), QStringLiteral("09:00"));
  // Measured at "09:00", to be compared with a time made of ones.
  const int width = clock->sizeHint().width();
  // From 9:00 this leads to 11:11. In many fonts a 1 is narrower than a 0, so a clock that took
  // each digit's own width would shrink here.
  fx.f.time.advance(hours(2) + minutes(11));
  settle();
  EXPECT_EQ(clock->text(), QStringLiteral("11:11"));
  EXPECT_EQ(clock->sizeHint().width(), width) << "the narrow ones take the same room";

  change([](Settings& s) { s.widgetShowClock = false; });
  settle();
  EXPECT_FALSE(clock->isVisible());
  // Only the clock goes: the header still has the weekday and the date to show.
  EXPECT_EQ(view->header()->snapshot().weekday, QStringLiteral("Wednesday"));
  EXPECT_EQ(view->header()->snapshot().date, QStringLiteral("16 December"));
}

}  // namespace
}  // namespace mp
