// The game and hotkeys sections: what each control stores, the display picker
// over fake displays, the hotkeys re-applied on every switch, and the values
// read back after a restart.
#include "ui/settings/game/game_view.h"
#include "ui/settings/hotkeys/hotkeys_view.h"

#include "core/settings/settings.h"
#include "core/state/app_state.h"
#include "support/fakes/fake_desktop_steps.h"
#include "support/qstring_printer.h"
#include "support/view_fixture.h"
#include "ui/kit/segmented_choice.h"
#include "ui/kit/switch_tile.h"
#include "ui/settings/blocks/display_picker.h"
#include "ui/settings/blocks/settings_switch.h"
#include "ui/settings/frame/settings_write.h"
#include "ui/settings/updates/updates_view.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <memory>

using namespace mp;
using namespace mp::test;

namespace {

// Operates the game, hotkeys and updates sections over a fake desktop that records the steps asked
// of it. A click reaches settings() at once, while the widgets catch up only after nextTurn(),
// which is why the tests check the setting first and the control later. The restart test builds
// its own fixtures, one after the other, and borrows only the static helpers flip() and selected()
// from this class, so those must stay public and free of fixture state.
class GameHotkeysTest : public ::testing::Test, public ViewFixture {
 public:
  static void flip(QWidget* view, const char* name) {
    // The name must match a switch's object name exactly, because findChild() returns null
    // otherwise and the result is used unchecked. The click goes to the inner toggle, as a user's
    // would.
    view->findChild<SettingsSwitch*>(QString::fromLatin1(name))->tile()->toggle()->click();
  }
  // Answers with the object name of the first checked button, such as "mute", not its visible
  // text. An empty string means that no button is checked.
  static QString selected(QWidget* view, const char* name) {
    auto* choice = view->findChild<SegmentedChoice*>(QString::fromLatin1(name));
    for (QPushButton* b : choice->findChildren<QPushButton*>())
      if (b->isChecked()) return b->objectName();
    return {};
  }

 protected:
  GameHotkeysTest() {
    // The order fixes the picker's indexes: "Same as widget" is 0, DP-1 is 1 and HDMI-1 is 2. The
    // last field marks the primary display, which gets "· primary" after its name.
    desktop.displays = {{QStringLiteral("DP-1"), QStringLiteral("Dell U2720Q"), true},
                        {QStringLiteral("HDMI-1"), QStringLiteral("LG TV"), false}};
    // Has to be set before open(), which passes this context to both the view and its write path.
    context.services.desktop = &desktop;
  }
  template <typename View>
  std::unique_ptr<View> open() {
    auto view = std::make_unique<View>(context, SettingsWrite(context));
    view->resize(700, 800);
    view->show();
    nextTurn();
    return view;
  }

  FakeDesktopSteps desktop;
};

TEST_F(GameHotkeysTest, TheGameControlsStoreTheirValues) {
  auto view = open<GameView>();
  flip(view.get(), "gameDetect");
  EXPECT_FALSE(settings().gameDetect);
  view->findChild<SegmentedChoice*>("gameSound")->button("mute")->click();
  EXPECT_EQ(settings().gameSound, GameSound::mute);
  nextTurn();
  EXPECT_EQ(selected(view.get(), "gameSound"), "mute");
  flip(view.get(), "gameAllowTakeover");
  EXPECT_TRUE(settings().gameAllowTakeover);
  // Game settings must leave the hotkeys alone; only the hotkeys switch is expected to apply them
  // again.
  EXPECT_FALSE(desktop.calls.contains("applyHotkeys"));
}

TEST_F(GameHotkeysTest, TheDisplayPickerOffersSameAsWidgetThenEachDisplay) {
  auto view = open<GameView>();
  auto* picker = view->findChild<DisplayPicker*>("gameAlertDisplayId");
  ASSERT_EQ(picker->count(), 3);
  EXPECT_EQ(picker->itemText(0), "Same as widget");
  EXPECT_EQ(picker->itemText(1), "Dell U2720Q · primary");
  EXPECT_EQ(picker->itemText(2), "LG TV");
  // Index 2 stores the second display's id, and index 0 further down clears the setting to no
  // value instead of storing an id.
  picker->activated(2);
  EXPECT_EQ(settings().gameAlertDisplayId, QStringLiteral("HDMI-1"));
  nextTurn();
  EXPECT_EQ(picker->currentIndex(), 2);
  picker->activated(0);
  EXPECT_EQ(settings().gameAlertDisplayId, std::nullopt);

  // A display that is not connected now shows the first entry.
  state().updateSettings([](Settings& s) { s.gameAlertDisplayId = QStringLiteral("DP-9"); });
  nextTurn();
  EXPECT_EQ(picker->currentIndex(), 0);
  // Falling back to the first entry affects only what is shown. The stored id has to survive, so a
  // refresh of the picker must not write its current index back.
  EXPECT_EQ(settings().gameAlertDisplayId, QStringLiteral("DP-9"));
}

TEST_F(GameHotkeysTest, TwelveHotkeysAreListedWhetherOnOrOffAndTheSwitchReappliesThem) {
  auto view = open<HotkeysView>();
  QStringList caps;
  for (QLabel* cap : view->findChildren<QLabel*>("keyCap")) caps.append(cap->text());
  EXPECT_EQ(caps.size(), 12);
  EXPECT_EQ(caps.first(), "Ctrl + Alt + B");
  EXPECT_EQ(caps.last(), "Ctrl + Alt + P");
  EXPECT_FALSE(caps.contains("Ctrl + Alt + V"));

  flip(view.get(), "hotkeysEnabled");
  EXPECT_FALSE(settings().hotkeysEnabled);
  nextTurn();
  EXPECT_FALSE(view->findChild<SettingsSwitch*>("hotkeysEnabled")->isOn());
  // The labels are looked up again after the switch, so the count holds whether the section keeps
  // its rows or builds new ones.
  EXPECT_EQ(view->findChildren<QLabel*>("keyCap").size(), 12);
  for (QLabel* cap : view->findChildren<QLabel*>("keyCap")) EXPECT_TRUE(cap->isVisible());
  flip(view.get(), "hotkeysEnabled");
  EXPECT_TRUE(settings().hotkeysEnabled);
  // Each flip adds the same pair, with the hotkeys applied before the tray menu is rebuilt. Two
  // flips give four entries, so a repeated or swapped step fails here.
  EXPECT_EQ(desktop.calls, (QStringList{"applyHotkeys", "rebuildTrayMenu", "applyHotkeys", "rebuildTrayMenu"}));
}

TEST(GameHotkeysRestartTest, TheValuesComeBackAfterARestart) {
  // Both halves use the same list, so index 2 means HDMI-1 before and after the restart.
  const QList<DesktopDisplay> displays{{QStringLiteral("DP-1"), QStringLiteral("Dell U2720Q"), true},
                                       {QStringLiteral("HDMI-1"), QStringLiteral("LG TV"), false}};
  // Declared outside the block because it is all that passes from the first run to the second; the
  // first fixture and its views are gone by then.
  Json stored;
  {
    ViewFixture before;
    FakeDesktopSteps desktop;
    desktop.displays = displays;
    before.context.services.desktop = &desktop;
    SettingsWrite write(before.context);
    GameView game(before.context, write);
    HotkeysView hotkeys(before.context, write);
    UpdatesView updates(before.context, write);
    for (QWidget* w : std::initializer_list<QWidget*>{&game, &hotkeys, &updates}) w->show();
    ViewFixture::nextTurn();
    GameHotkeysTest::flip(&game, "gameDetect");
    game.findChild<SegmentedChoice*>("gameSound")->button("normal")->click();
    game.findChild<DisplayPicker*>("gameAlertDisplayId")->activated(2);
    GameHotkeysTest::flip(&game, "gameAllowTakeover");
    GameHotkeysTest::flip(&hotkeys, "hotkeysEnabled");
    updates.findChild<QRadioButton*>("off")->click();
    // The document is read only after the flush, so that it includes the clicks just made.
    before.f.flush();
    stored = before.f.document("settings");
  }
  // Each fallback differs from the expected value, so a key missing from the document fails the
  // check. Without gameDetect, for example, value() would give true where false is expected.
  EXPECT_EQ(stored.value("gameDetect", true), false);
  EXPECT_EQ(stored.value("gameSound", ""), "normal");
  EXPECT_EQ(stored.value("gameAlertDisplayId", ""), "HDMI-1");
  EXPECT_EQ(stored.value("gameAllowTakeover", false), true);
  EXPECT_EQ(stored.value("hotkeysEnabled", true), false);
  EXPECT_EQ(stored.value("updateMode", ""), "off");

  // A new start over the stored settings, and new views over it.
  StateFixture after;
  // Both documents must be in place before load(), since the state is built from what is stored at
  // that point.
  after.putDocument("alertstate", Json{{"fired", Json::object()}});
  after.putDocument("settings", stored);
  after.load();
  Theme theme = buildTheme(Settings{}, Brightness::dark);
  ScriptedPresenter presenter;
  FakeDesktopSteps desktop;
  desktop.displays = displays;
  // The context takes a plain pointer to the state, so it can only be filled after load() has
  // created it.
  ViewContext context{.state = after.state.get(), .presenter = &presenter, .theme = &theme};
  context.services.desktop = &desktop;
  SettingsWrite write(context);
  GameView game(context, write);
  HotkeysView hotkeys(context, write);
  UpdatesView updates(context, write);
  for (QWidget* w : std::initializer_list<QWidget*>{&game, &hotkeys, &updates}) w->show();
  ViewFixture::nextTurn();
  // From here on the controls are only read, never clicked, so what they show can only have come
  // from the stored document.
  EXPECT_FALSE(game.findChild<SettingsSwitch*>("gameDetect")->isOn());
  EXPECT_EQ(GameHotkeysTest::selected(&game, "gameSound"), "normal");
  EXPECT_EQ(game.findChild<DisplayPicker*>("gameAlertDisplayId")->currentIndex(), 2);
  EXPECT_TRUE(game.findChild<SettingsSwitch*>("gameAllowTakeover")->isOn());
  EXPECT_FALSE(hotkeys.findChild<SettingsSwitch*>("hotkeysEnabled")->isOn());
  EXPECT_TRUE(updates.findChild<QRadioButton*>("off")->isChecked());
}

}  // namespace
