// The widget section over a real state and a recording desktop: which writes
// re-apply the widget window and how often, the email count's shown entry,
// and every control read back after a restart.
#include "ui/settings/widget/widget_settings_snapshot.h"
#include "ui/settings/widget/widget_settings_view.h"

#include "core/settings/settings.h"
#include "core/state/app_state.h"
#include "core/store/store.h"
#include "support/await.h"
#include "support/fakes/fake_desktop_steps.h"
#include "support/gallery.h"
#include "support/qstring_printer.h"
#include "support/view_fixture.h"
#include "ui/kit/segmented_choice.h"
#include "ui/kit/switch_tile.h"
#include "ui/settings/blocks/display_picker.h"
#include "ui/settings/blocks/settings_slider.h"
#include "ui/settings/blocks/settings_switch.h"
#include "ui/settings/frame/settings_page.h"

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace mp;

namespace {

// Fixture for the widget settings view. It puts a recording fake in place of the context's desktop
// service, so the list in `desktop.calls` is the evidence for when the widget window was
// re-applied and how many times.
class WidgetSectionTest : public ::testing::Test, public test::ViewFixture {
 protected:
  WidgetSectionTest() {
    // Two displays make three picker entries, because one entry comes before them. Index 2 is
    // therefore HDMI-1, which the tests below rely on.
    desktop.displays = {{QStringLiteral("eDP-1"), QStringLiteral("Built-in screen"), true},
                        {QStringLiteral("HDMI-1"), QStringLiteral("Dell U2720Q"), false}};
    context.services.desktop = &desktop;
  }
  // Builds the view over the given context, shows it and lets one event loop turn pass. The
  // recorded calls are cleared last, so whatever opening the view caused is not counted and each
  // test starts from zero.
  std::unique_ptr<WidgetSettingsView> open(const ViewContext& c) {
    auto view = std::make_unique<WidgetSettingsView>(c, SettingsWrite(c));
    view->resize(760, 2400);
    view->show();
    nextTurn();
    desktop.calls.clear();
    return view;
  }
  int applies() const { return int(desktop.calls.count(QStringLiteral("applyWidgetSettings"))); }
  // Finds a control by type and object name. Both must match or findChild returns null, so
  // renaming a control in the view means renaming it here too.
  template <typename T>
  static T* child(QWidget& view, const char* name) {
    return view.findChild<T*>(QString::fromLatin1(name));
  }

  test::FakeDesktopSteps desktop;
};

TEST_F(WidgetSectionTest, ADisplayChosenAfterADragStoresTopRightInTheSameWrite) {
  // The custom anchor stands for a widget dragged to its own place. Its chip is visible only while
  // that anchor is stored.
  state().updateSettings([](Settings& s) { s.widgetAnchor = WidgetAnchor::custom; });
  auto view = open(context);
  EXPECT_TRUE(child<QPushButton>(*view, "corner-custom")->isVisible());
  int writes = 0;
  // Counts state changes from here on. One change at the end proves that display and anchor were
  // stored together; two separate updates would give 2 and show observers a half-finished
  // placement.
  QObject::connect(&state(), &AppState::changed, view.get(), [&] { ++writes; });
  auto* picker = child<DisplayPicker>(*view, "widgetDisplayId");
  ASSERT_EQ(picker->count(), 3);
  picker->activated(2);
  nextTurn();
  EXPECT_EQ(writes, 1);
  EXPECT_EQ(settings().widgetDisplayId, QStringLiteral("HDMI-1"));
  EXPECT_EQ(settings().widgetAnchor, WidgetAnchor::topRight);
  EXPECT_EQ(applies(), 1);
  EXPECT_FALSE(child<QPushButton>(*view, "corner-custom")->isVisible());
  EXPECT_TRUE(child<QPushButton>(*view, "corner-topRight")->isChecked());
}

TEST_F(WidgetSectionTest, TheSelectedCornerTappedAgainWritesAndAppliesOnce) {
  auto view = open(context);
  auto* chip = child<QPushButton>(*view, "corner-topRight");
  ASSERT_TRUE(chip->isChecked());
  // Tapping a chip that is already checked must neither uncheck it nor be dropped as no change:
  // the window is still applied once, which puts the widget back in that corner.
  chip->click();
  nextTurn();
  EXPECT_EQ(applies(), 1);
  EXPECT_TRUE(chip->isChecked());
  EXPECT_EQ(settings().widgetAnchor, WidgetAnchor::topRight);
  child<QPushButton>(*view, "corner-bottomLeft")->click();
  nextTurn();
  EXPECT_EQ(settings().widgetAnchor, WidgetAnchor::bottomLeft);
  EXPECT_FALSE(chip->isChecked());
  // The count is cumulative, since only open() clears the calls: one for the repeated tap, one for
  // the new corner.
  EXPECT_EQ(applies(), 2);
}

TEST_F(WidgetSectionTest, AWidthDragStoresEachStepAndAppliesOnceAtRelease) {
  auto view = open(context);
  auto* width = child<SettingsSlider>(*view, "widgetWidth");
  QSlider* slider = width->slider();
  EXPECT_EQ(width->valueText(), "320 px");
  QList<double> stored;
  QObject::connect(&state(), &AppState::changed, view.get(), [&] { stored << settings().widgetWidth; });
  // Setting the slider down marks the start of a mouse drag without needing real mouse events.
  // While it is down, values are stored but the window is left alone.
  slider->setSliderDown(true);
  // Each step gets its own event loop turn, so five positions give five separate changes in
  // `stored` and cannot be merged into one.
  for (const int step : {250, 300, 350, 400, 467}) {
    slider->setValue(step);
    nextTurn();
  }
  EXPECT_EQ(stored.size(), 5);
  EXPECT_EQ(applies(), 0);
  slider->setSliderDown(false);
  nextTurn();
  EXPECT_EQ(applies(), 1);
  // Position 467 need not map to exactly 400, hence the tolerance of half a pixel; the label shows
  // the rounded value.
  EXPECT_NEAR(settings().widgetWidth, 400, 0.5);
  EXPECT_EQ(width->valueText(), "400 px");
  // Moves the fake clock on to show that the release left no delayed apply waiting, which would
  // raise the count to 2.
  f.time.advance(std::chrono::seconds(1));
  nextTurn();
  EXPECT_EQ(applies(), 1);
}

TEST_F(WidgetSectionTest, ArrowKeysCountAsADragThatEndsAMomentAfterTheLastStep) {
  auto view = open(context);
  QSlider* slider = child<SettingsSlider>(*view, "widgetOpacity")->slider();
  // Key presses have no release to end the drag, so a pause of kSettle ends it instead. The keys
  // fall at 0, 100 and 200 ms, and the clock stands at 300 ms after the loop.
  for (int i = 0; i < 3; ++i) {
    QTest::keyClick(slider, Qt::Key_Left);
    nextTurn();
    f.time.advance(std::chrono::milliseconds(100));
  }
  EXPECT_LT(settings().widgetOpacity, 0.96);
  EXPECT_EQ(applies(), 0);
  // 100 ms have already passed since the last key, so this reaches kSettle minus 1 ms and nothing
  // may be applied yet. Counted from the first key it is kSettle plus 199 ms, so a wait that did
  // not restart with each key would fail here.
  f.time.advance(WidgetSettingsView::kSettle - std::chrono::milliseconds(101));
  EXPECT_EQ(applies(), 0);
  // Two more milliseconds pass the limit by one, and the three steps end in a single apply.
  f.time.advance(std::chrono::milliseconds(2));
  nextTurn();
  EXPECT_EQ(applies(), 1);
}

TEST_F(WidgetSectionTest, TextSizeNeverReappliesTheWindow) {
  auto view = open(context);
  QSlider* slider = child<SettingsSlider>(*view, "widgetFontScale")->slider();
  slider->setSliderDown(true);
  slider->setValue(900);
  slider->setSliderDown(false);
  // Adds a key step after the drag, so both ways of ending a change are covered. The position goes
  // from 900 to 901, giving 0.8 + 0.6 * 0.901 = 1.3406.
  QTest::keyClick(slider, Qt::Key_Right);
  f.time.advance(std::chrono::seconds(2));
  nextTurn();
  EXPECT_NEAR(settings().widgetFontScale, 0.8 + 0.6 * 0.901, 1e-9);
  EXPECT_EQ(applies(), 0);
  // Shows that the recorder did receive calls after the change, so the zero above is not just an
  // empty list.
  EXPECT_TRUE(desktop.calls.contains(QStringLiteral("rebuildTrayMenu")));
}

TEST_F(WidgetSectionTest, StoredEmailCountsShowTheirEntryWithinOneToTen) {
  EXPECT_EQ(widgetEmailCounts(), (QList<int>{1, 2, 3, 4, 5, 6, 8, 10}));
  auto view = open(context);
  auto* box = child<QComboBox>(*view, "widgetEmailMax");
  // Values outside the range show the nearest end: 0 shows 1 and 25 shows 10. 7 and 9 are within
  // it but have no entry, so the box shows nothing. 8 comes last because the check at the end of
  // the test expects it to be still stored.
  const std::pair<std::int64_t, QString> cases[] = {{0, "1"}, {25, "10"}, {7, QString()}, {9, QString()}, {8, "8"}};
  for (const auto& [stored, shown] : cases) {
    state().updateSettings([n = stored](Settings& s) { s.widgetEmailMax = n; });
    nextTurn();
    EXPECT_EQ(box->currentText(), shown) << stored;
    // Showing a value must not write it back: 25 stays 25 in the settings although the box says
    // 10.
    EXPECT_EQ(settings().widgetEmailMax, stored);
  }
  // A combo box reports index -1 when nothing is selected, and that falls back to 3.
  EXPECT_EQ(widgetEmailCountAt(-1), 3);
  // "Email" off hides the two rows without clearing them.
  child<SettingsSwitch>(*view, "widgetShowEmail")->tile()->toggle()->click();
  nextTurn();
  EXPECT_FALSE(box->isVisibleTo(view.get()));
  EXPECT_FALSE(child<SettingsSwitch>(*view, "widgetEmailUnreadOnly")->isVisibleTo(view.get()));
  EXPECT_EQ(settings().widgetEmailMax, 8);
}

TEST_F(WidgetSectionTest, EveryControlRoundTripsARestart) {
  {
    auto view = open(context);
    child<QRadioButton>(*view, "widgetMode-overlay")->click();
    child<QPushButton>(*view, "corner-bottomRight")->click();
    // Choosing a display keeps the corner picked just before, since only a custom anchor is
    // replaced by the top right one.
    child<DisplayPicker>(*view, "widgetDisplayId")->activated(2);
    child<SettingsSlider>(*view, "widgetHeight")->slider()->setValue(500);   // 600 px
    child<SettingsSlider>(*view, "overlayOpacity")->slider()->setValue(400);  // 55%
    child<SettingsSlider>(*view, "widgetFontScale")->slider()->setValue(500);  // 110%
    // One click inverts each switch, so the values expected after the restart are the opposites of
    // the starting ones.
    for (const char* key : {"widgetLocked", "overlayClickThrough", "stickyOnTop", "widgetShowClock",
                            "widgetShowCompleted", "widgetShowMeds", "widgetEmailUnreadOnly", "widgetAskAi"})
      child<SettingsSwitch>(*view, key)->tile()->toggle()->click();
    child<SegmentedChoice>(*view, "widgetRange")->button(QStringLiteral("week"))->click();
    // Emits the signal of a user's choice directly. Index 6 in the list of counts is 8.
    child<QComboBox>(*view, "widgetEmailMax")->activated(6);
    nextTurn();
  }
  // Everything pending must be on disk before a second store opens the same folder, or the new
  // state would load old values.
  f.flush();
  auto store = test::await(Store::at(f.folder()));
  auto again = test::await(AppState::loadFrom(store, f.desktop.ports(), &f.http));
  const Settings& s = again->settings();
  EXPECT_EQ(s.widgetMode, WidgetMode::overlay);
  EXPECT_EQ(s.widgetAnchor, WidgetAnchor::bottomRight);
  EXPECT_EQ(s.widgetDisplayId, QStringLiteral("HDMI-1"));
  EXPECT_DOUBLE_EQ(s.widgetHeight, 600);
  EXPECT_NEAR(s.overlayOpacity, 0.55, 1e-9);
  EXPECT_NEAR(s.widgetFontScale, 1.1, 1e-9);
  EXPECT_TRUE(s.widgetLocked);
  EXPECT_FALSE(s.overlayClickThrough);
  EXPECT_TRUE(s.stickyOnTop);
  EXPECT_FALSE(s.widgetShowClock);
  EXPECT_TRUE(s.widgetShowCompleted);
  EXPECT_FALSE(s.widgetShowMeds);
  EXPECT_FALSE(s.widgetEmailUnreadOnly);
  EXPECT_FALSE(s.widgetAskAi);
  EXPECT_EQ(s.widgetRange, WidgetRange::week);
  EXPECT_EQ(s.widgetEmailMax, 8);

  // Only the state is swapped. The inner block destroys the view before `again`, which it reads
  // from, goes away.
  ViewContext restarted = context;
  restarted.state = again.get();
  {
    auto view = open(restarted);
    EXPECT_TRUE(child<QRadioButton>(*view, "widgetMode-overlay")->isChecked());
    EXPECT_FALSE(child<QRadioButton>(*view, "widgetMode-sticky")->isChecked());
    EXPECT_TRUE(child<QPushButton>(*view, "corner-bottomRight")->isChecked());
    EXPECT_EQ(child<DisplayPicker>(*view, "widgetDisplayId")->currentIndex(), 2);
    EXPECT_EQ(child<SettingsSlider>(*view, "widgetHeight")->valueText(), "600 px");
    EXPECT_EQ(child<SettingsSlider>(*view, "overlayOpacity")->valueText(), "55%");
    EXPECT_EQ(child<SettingsSlider>(*view, "widgetFontScale")->valueText(), "110%");
    EXPECT_TRUE(child<SettingsSwitch>(*view, "widgetLocked")->isOn());
    EXPECT_FALSE(child<SettingsSwitch>(*view, "widgetShowClock")->isOn());
    EXPECT_TRUE(child<SegmentedChoice>(*view, "widgetRange")->button(QStringLiteral("week"))->isChecked());
    EXPECT_EQ(child<QComboBox>(*view, "widgetEmailMax")->currentText(), "8");
  }
  // Lets the second state finish its own writes before it and its store are destroyed.
  test::await(again->flush());
}

// The section after the widget was dragged to a place of its own.
TEST_F(WidgetSectionTest, Gallery) {
  state().updateSettings([](Settings& s) {
    s.widgetAnchor = WidgetAnchor::custom;
    s.widgetDisplayId = QStringLiteral("HDMI-1");
  });
  // Captured by reference, so the callback uses what it holds at the time of the call, not this
  // empty value.
  ViewContext shown;
  test::inBothPalettes(theme, shown, context, [&](const QString& tag) {
    for (const int width : {1360, 420}) {
      auto page = std::make_unique<SettingsPage>(PageContext{.view = shown}, QStringLiteral("widget"));
      page->setAutoFillBackground(true);
      // The narrow page gets more height: 2600 at 420 wide, 2000 at 1360.
      page->resize(width, width > 820 ? 2000 : 2600);
      page->show();
      nextTurn();
      test::saveToGallery(page.get(), QStringLiteral("settings_widget_%1_%2").arg(width).arg(tag));
    }
  });
}

}  // namespace
