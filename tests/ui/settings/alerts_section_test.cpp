// The alerts section: the chip lists' toggle rules as tables, then the view on
// real widgets over a real state, every control read back after a restart.
#include "ui/settings/alerts/alerts_snapshot.h"
#include "ui/settings/alerts/alerts_view.h"

#include "core/settings/settings.h"
#include "core/state/app_state.h"
#include "core/store/store.h"
#include "support/await.h"
#include "support/fakes/fake_desktop_steps.h"
#include "support/qstring_printer.h"
#include "support/view_fixture.h"
#include "ui/kit/switch_tile.h"
#include "ui/pages/reminders/reminder_editor_parts.h"
#include "ui/settings/blocks/display_picker.h"
#include "ui/settings/blocks/profile_picker.h"
#include "ui/settings/blocks/settings_slider.h"
#include "ui/settings/blocks/settings_switch.h"
#include "ui/settings/blocks/time_btn.h"

#include <QComboBox>
#include <QPushButton>
#include <QSlider>

#include <gtest/gtest.h>

#include <memory>

using namespace mp;

namespace {

using Minutes = std::vector<std::int64_t>;

// One row of the toggle table. The taps are applied one after another to start, each working on
// the result of the one before, and only the list left after the last tap is compared with stored.
struct ToggleCase {
  const char* name;
  MinutesList which;
  Minutes start;
  std::vector<std::int64_t> taps;
  Minutes stored;
};

// A tap on a minute value that is missing inserts it in ascending order, and a tap on one that is
// present removes it. What happens to an emptied list depends on which list it is: default times
// fall back to 0, snooze falls back to 10, and event times may stay empty. The doubled snooze row
// gives {10} whether one copy or both are removed, so the doubled event row, which must end empty,
// is the one that shows both copies go.
TEST(AlertsSnapshot, ChipTogglesKeepTheListSortedAndRefillTheRightOnes) {
  const ToggleCase cases[] = {
      {"taps in any order stay sorted", MinutesList::defaultTimes, {0}, {1440, 120}, {0, 120, 1440}},
      {"the last default time refills at time", MinutesList::defaultTimes, {60}, {60}, {0}},
      {"the last snooze refills 10 min", MinutesList::snooze, {30}, {30}, {10}},
      {"the last event time leaves none", MinutesList::eventTimes, {15}, {15}, {}},
      {"a value outside the choices stays in order", MinutesList::snooze, {7, 10}, {5}, {5, 7, 10}},
      {"a doubled value goes at once, refilled for snooze", MinutesList::snooze, {10, 10}, {10}, {10}},
      {"a doubled value goes at once, none for events", MinutesList::eventTimes, {10, 10}, {10}, {}},
      {"a doubled value goes at once, at time for reminders", MinutesList::defaultTimes, {10, 10}, {10}, {0}},
  };
  for (const ToggleCase& c : cases) {
    Minutes list = c.start;
    // For the first row, {0} becomes {0, 1440} after the first tap and {0, 120, 1440} after the
    // second, which shows the order comes from sorting and not from the taps.
    for (const std::int64_t tap : c.taps) list = toggledMinutes(list, tap, c.which);
    EXPECT_EQ(list, c.stored) << c.name;
  }
}

TEST(AlertsSnapshot, ChipLabelsAndPlaces) {
  QStringList snooze;
  for (const int m : snoozeChoices()) snooze << snoozeLabel(m);
  EXPECT_EQ(snooze, (QStringList{"1 min", "2 min", "5 min", "10 min", "15 min", "20 min", "30 min", "45 min", "1 h",
                                 "2 h", "4 h", "1 day"}));
  // Apart from the two fields set below, these are the default settings, so the selected chips
  // checked further down also pin the defaults.
  Settings s;
  s.alertPosition = AlertPosition::bottomRight;
  // 40.4 percent has to be shown without its fraction, as 40%.
  s.masterVolume = 0.404;
  const AlertsSnapshot a = alertsSnapshot(s);
  QStringList early;
  for (const EditorChoice& c : a.defaultTimes) early << c.label;
  EXPECT_EQ(early, (QStringList{"At time", "5 min before", "10 min before", "15 min before", "30 min before",
                                "1 hour before", "2 hours before", "1 day before"}));
  EXPECT_TRUE(a.defaultTimes[0].selected);
  EXPECT_TRUE(a.eventTimes[3].selected);
  EXPECT_EQ(a.volumeText, "40%");
  // The snapshot's position is an index into alertPositionChoices(), not the enum value, so the
  // test looks the label up through that list.
  EXPECT_EQ(alertPositionChoices()[a.position].label, "Bottom right");
  s.alertPosition = AlertPosition::bottomLeft;  // not offered here: nothing shown chosen
  // A stored position that is not among the choices gives -1, so code that indexes the choices
  // with it must check for that first.
  EXPECT_EQ(alertsSnapshot(s).position, -1);
}

// Every test works on a view opened over the state of ViewFixture and finds the controls by object
// name, which here is the name of the setting they edit. Renaming one of those object names breaks
// the lookups below.
class AlertsViewTest : public ::testing::Test, public test::ViewFixture {
 protected:
  // Takes the context as a parameter so the restart test can open a second view over a reloaded
  // state. The caller owns the view and must destroy it before the state it shows.
  std::unique_ptr<AlertsView> open(const ViewContext& c) {
    auto view = std::make_unique<AlertsView>(c, SettingsWrite(c));
    view->resize(700, 1600);
    view->show();
    nextTurn();
    return view;
  }
  // A chip is keyed by its minutes as decimal text, so 120 is looked up as "120" and not by its
  // label. The list name must match a ChoiceChips in the view, since the result of findChild is
  // used directly.
  static QPushButton* chip(AlertsView& view, const char* list, int minutes) {
    return view.findChild<ChoiceChips*>(QString::fromLatin1(list))->chip(QString::number(minutes));
  }
  // Clicks the real toggle inside the tile, so the change takes the same path as a user's click.
  // It flips the switch rather than setting it, so the result depends on the state before.
  static void toggle(AlertsView& view, const char* key) {
    view.findChild<SettingsSwitch*>(QString::fromLatin1(key))->tile()->toggle()->click();
  }
};

TEST_F(AlertsViewTest, TappingChipsStoresSortedListsAndRefreshesInPlace) {
  auto view = open(context);
  // The button is remembered so that it can be compared after the taps: the same pointer means the
  // refresh updated the chips and did not rebuild them.
  QPushButton* atTime = chip(*view, "defaultOffsets", 0);
  chip(*view, "defaultOffsets", 1440)->click();
  nextTurn();
  chip(*view, "defaultOffsets", 120)->click();
  nextTurn();
  EXPECT_EQ(settings().defaultOffsets, (Minutes{0, 120, 1440}));
  EXPECT_EQ(chip(*view, "defaultOffsets", 0), atTime);
  EXPECT_TRUE(chip(*view, "defaultOffsets", 120)->isChecked());
  // 15 is the only event time stored by default, so this one tap empties the list, and it has to
  // stay empty.
  chip(*view, "eventOffsets", 15)->click();
  nextTurn();
  EXPECT_EQ(settings().eventOffsets, Minutes{});
  EXPECT_FALSE(chip(*view, "eventOffsets", 15)->isChecked());
}

TEST_F(AlertsViewTest, AVolumeDragStoresEveryStepAndReadsWholePercent) {
  auto view = open(context);
  auto* volume = view->findChild<SettingsSlider*>(QStringLiteral("masterVolume"));
  QSlider* slider = volume->slider();
  EXPECT_EQ(volume->valueText(), "100%");
  // Marks the thumb as held without any mouse events, which is the state in which a refresh must
  // not move it.
  slider->setSliderDown(true);
  int writes = 0;
  QObject::connect(&state(), &AppState::changed, view.get(), [&] { ++writes; });
  // The range is 0 to 1000, so the loop passes seven values from 1000 down to 400. Setting 1000 on
  // a slider already there emits nothing, which leaves the six writes expected below.
  for (int step = slider->maximum(); step >= 400; step -= 100) {
    slider->setValue(step);
    nextTurn();  // each step notifies and refreshes; the held thumb stays where it is
    EXPECT_EQ(slider->value(), step);
  }
  slider->setSliderDown(false);
  // Counted after the release, so letting go of the thumb must not store the value once more.
  EXPECT_EQ(writes, 6);
  EXPECT_DOUBLE_EQ(settings().masterVolume, 0.4);
  EXPECT_EQ(volume->valueText(), "40%");
}

TEST_F(AlertsViewTest, QuietHoursOffHidesTheTimesAndOnShowsTheSameAgain) {
  // 1380 minutes after midnight is 23:00, shown as 11:00 PM. It is stored before the view opens,
  // so the hidden button has a time of its own to keep.
  state().updateSettings([](Settings& s) { s.quietStart = 1380; });
  auto view = open(context);
  auto* from = view->findChild<TimeBtn*>(QStringLiteral("quietStart"));
  // isVisibleTo asks whether the widget would show if the view did, so the answer does not depend
  // on the window being on screen.
  EXPECT_FALSE(from->isVisibleTo(view.get()));
  toggle(*view, "quietHoursEnabled");
  nextTurn();
  EXPECT_TRUE(from->isVisibleTo(view.get()));
  EXPECT_EQ(from->text(), "11:00 PM");
  toggle(*view, "quietHoursEnabled");
  nextTurn();
  EXPECT_FALSE(from->isVisibleTo(view.get()));
  EXPECT_FALSE(view->findChild<SettingsSwitch*>(QStringLiteral("quietAllowUrgent"))->isVisibleTo(view.get()));
  // Switching quiet hours off only hides the rows; the stored time and the urgent exception must
  // survive.
  EXPECT_EQ(settings().quietStart, 1380);
  EXPECT_TRUE(settings().quietAllowUrgent);
  toggle(*view, "quietHoursEnabled");
  nextTurn();
  EXPECT_EQ(from->text(), "11:00 PM");
}

TEST_F(AlertsViewTest, EveryControlRoundTripsARestart) {
  {
    auto view = open(context);
    chip(*view, "defaultOffsets", 30)->click();
    chip(*view, "eventOffsets", 60)->click();
    chip(*view, "snoozePresets", 45)->click();
    // Emitting activated stands for the user picking that entry; the emission itself does not move
    // the picker's current index.
    view->findChild<ProfilePicker*>(QStringLiteral("defaultProfileId"))->activated(2);
    view->findChild<ProfilePicker*>(QStringLiteral("eventProfileId"))->activated(4);
    view->findChild<SettingsSlider*>(QStringLiteral("masterVolume"))->slider()->setValue(650);
    for (const char* key : {"quietHoursEnabled", "systemNotifications", "missedAlerts", "morningBriefing"})
      toggle(*view, key);
    // quietAllowUrgent is hidden while quiet hours are off, so the view gets a turn to show it
    // before it is clicked.
    nextTurn();
    toggle(*view, "quietAllowUrgent");
    // The answer has to be queued before the click, because the click is what asks the presenter
    // for a time.
    presenter.answer(QTime(21, 30));
    view->findChild<TimeBtn*>(QStringLiteral("quietStart"))->click();
    presenter.answer(QTime(6, 15));
    view->findChild<TimeBtn*>(QStringLiteral("quietEnd"))->click();
    presenter.answer(QTime(7, 5));
    view->findChild<TimeBtn*>(QStringLiteral("morningBriefingAt"))->click();
    nextTurn();
    view->findChild<QComboBox*>(QStringLiteral("alertPosition"))->activated(2);
    // "Same as widget": no display stored.
    state().updateSettings([](Settings& s) { s.alertDisplayId = QStringLiteral("HDMI-1"); });
    // A display was stored just before, so the empty id read back later can only come from picking
    // entry 0.
    view->findChild<DisplayPicker*>(QStringLiteral("alertDisplayId"))->activated(0);
    nextTurn();
  }
  // Pending writes must be on disk before a second state reads the same folder.
  f.flush();

  auto store = test::await(Store::at(f.folder()));
  auto again = test::await(AppState::loadFrom(store, f.desktop.ports(), &f.http));
  const Settings& s = again->settings();
  EXPECT_EQ(s.defaultOffsets, (Minutes{0, 30}));
  EXPECT_EQ(s.eventOffsets, (Minutes{15, 60}));
  // 45 lands between the default 30 and 60, so the order is kept through the file as well.
  EXPECT_EQ(s.snoozePresets, (Minutes{5, 10, 15, 30, 45, 60}));
  EXPECT_EQ(s.defaultProfileId, again->profiles()[2]->id);
  EXPECT_EQ(s.eventProfileId, again->profiles()[4]->id);
  EXPECT_DOUBLE_EQ(s.masterVolume, 0.65);
  EXPECT_TRUE(s.quietHoursEnabled);
  EXPECT_FALSE(s.quietAllowUrgent);
  EXPECT_FALSE(s.systemNotifications);
  EXPECT_FALSE(s.missedAlerts);
  EXPECT_TRUE(s.morningBriefing);
  EXPECT_EQ(s.quietStart, 21 * 60 + 30);
  EXPECT_EQ(s.quietEnd, 6 * 60 + 15);
  // 7:05 is 7 * 60 + 5 = 425 minutes after midnight.
  EXPECT_EQ(s.morningBriefingAt, 425);
  EXPECT_EQ(s.alertPosition, AlertPosition::topCenter);
  EXPECT_EQ(s.alertDisplayId, std::nullopt);

  // Only the state is swapped; the rest of the context is shared with the first view.
  ViewContext restarted = context;
  restarted.state = again.get();
  auto view = open(restarted);
  EXPECT_TRUE(chip(*view, "defaultOffsets", 30)->isChecked());
  EXPECT_TRUE(chip(*view, "eventOffsets", 60)->isChecked());
  EXPECT_TRUE(chip(*view, "snoozePresets", 45)->isChecked());
  EXPECT_EQ(view->findChild<ProfilePicker*>(QStringLiteral("defaultProfileId"))->currentIndex(), 2);
  EXPECT_EQ(view->findChild<ProfilePicker*>(QStringLiteral("eventProfileId"))->currentIndex(), 4);
  EXPECT_EQ(view->findChild<SettingsSlider*>(QStringLiteral("masterVolume"))->valueText(), "65%");
  EXPECT_EQ(view->findChild<TimeBtn*>(QStringLiteral("quietStart"))->text(), "9:30 PM");
  EXPECT_EQ(view->findChild<TimeBtn*>(QStringLiteral("morningBriefingAt"))->text(), "7:05 AM");
  EXPECT_TRUE(view->findChild<TimeBtn*>(QStringLiteral("morningBriefingAt"))->isVisibleTo(view.get()));
  EXPECT_EQ(view->findChild<QComboBox*>(QStringLiteral("alertPosition"))->currentText(), "Top centre");
  EXPECT_EQ(view->findChild<DisplayPicker*>(QStringLiteral("alertDisplayId"))->currentIndex(), 0);
  for (const char* key : {"quietHoursEnabled", "morningBriefing"})
    EXPECT_TRUE(view->findChild<SettingsSwitch*>(QString::fromLatin1(key))->isOn()) << key;
  for (const char* key : {"quietAllowUrgent", "systemNotifications", "missedAlerts"})
    EXPECT_FALSE(view->findChild<SettingsSwitch*>(QString::fromLatin1(key))->isOn()) << key;
  // The view goes before the state it reads, and the second state then finishes its own writes
  // before it is destroyed.
  view.reset();
  test::await(again->flush());
}

}  // namespace
