// The general section on real widgets over a real state: every control
// writes its setting through the page's write path and reads back the same
// after a restart from the data folder.
#include "ui/settings/general/general_view.h"

#include "core/settings/settings.h"
#include "core/state/app_state.h"
#include "core/store/store.h"
#include "platform/autostart/linux_autostart.h"
#include "support/await.h"
#include "support/fakes/fake_desktop_steps.h"
#include "support/qstring_printer.h"
#include "support/view_fixture.h"
#include "ui/kit/segmented_choice.h"
#include "ui/kit/switch_tile.h"
#include "ui/settings/blocks/settings_switch.h"
#include "ui/settings/general/accent_dots.h"

#include <QAbstractButton>
#include <QFile>
#include <QTemporaryDir>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

using namespace mp;

namespace {

// Works the general section's controls and follows each change into the settings, the desktop
// steps and, for the start-up switch, a real entry on disk. These names serve twice, as object
// names of the switches and as keys in the settings' JSON, so both must stay equal to them. Tests
// that need a desktop put it into the context before open(), which builds the view and its write
// path from that context. Settings can be read right after a click, while widgets are read after
// nextTurn().
const QStringList kSwitches{"use24h", "weekStartsMonday", "launchAtStartup", "startInWidget", "closeToWidget"};

class GeneralViewTest : public ::testing::Test, public test::ViewFixture {
 protected:
  // Takes the context as an argument so that the restart test can open a second view over a
  // reloaded state.
  std::unique_ptr<GeneralView> open(const ViewContext& c) {
    auto view = std::make_unique<GeneralView>(c, SettingsWrite(c));
    view->resize(700, 1400);
    view->show();
    nextTurn();
    return view;
  }
  // Asks the three buttons in turn and returns the value of the first checked one, or an empty
  // string if none is checked.
  static QString checkedTheme(GeneralView& view) {
    auto* choice = view.findChild<SegmentedChoice*>(QStringLiteral("themeMode"));
    for (const char* v : {"dark", "light", "system"})
      if (choice->button(QString::fromLatin1(v))->isChecked()) return QString::fromLatin1(v);
    return {};
  }
  static bool switchOn(GeneralView& view, const QString& key) {
    return view.findChild<SettingsSwitch*>(key)->isOn();
  }
};

TEST_F(GeneralViewTest, EveryControlRoundTripsARestart) {
  {
    auto view = open(context);
    EXPECT_EQ(checkedTheme(*view), "dark");
    view->findChild<SegmentedChoice*>(QStringLiteral("themeMode"))->button(QStringLiteral("light"))->click();
    // Dots are looked up by their full colour value, alpha included, and the same number is what
    // ends up in the accent setting.
    view->findChild<AccentDots*>(QStringLiteral("accent"))->dot(0xFFFF8A4C)->click();
    for (const QString& key : kSwitches) view->findChild<SettingsSwitch*>(key)->tile()->toggle()->click();
    nextTurn();
    EXPECT_EQ(checkedTheme(*view), "light");
    // The expectation is the opposite of a fresh Settings object, so no default is spelled out
    // here: a switch that starts on must now be off, and the other way round.
    for (const QString& key : kSwitches) EXPECT_EQ(switchOn(*view, key), !Settings().toJson()[key.toStdString()].get<bool>()) << key.toStdString();
  }
  // Pending writes must reach the folder before the second store reads it, or the reload could
  // still see the old values.
  f.flush();

  // A new start from the same folder.
  auto store = test::await(Store::at(f.folder()));
  auto again = test::await(AppState::loadFrom(store, f.desktop.ports(), &f.http));
  const Settings& s = again->settings();
  EXPECT_EQ(s.themeMode, ThemeMode::light);
  EXPECT_EQ(s.accent, 0xFFFF8A4C);
  const Json defaults = Settings().toJson();
  for (const QString& key : kSwitches) EXPECT_EQ(s.toJson()[key.toStdString()], !defaults[key.toStdString()].get<bool>()) << key.toStdString();

  // Only the state is replaced; the copy keeps the rest of the fixture's context.
  ViewContext restarted = context;
  restarted.state = again.get();
  auto view = open(restarted);
  EXPECT_EQ(checkedTheme(*view), "light");
  // The chosen dot is recognised by the end of its accessible name, so that wording is part of
  // what this test fixes.
  EXPECT_TRUE(view->findChild<AccentDots*>(QStringLiteral("accent"))->dot(0xFFFF8A4C)->accessibleName().endsWith("chosen"));
  for (const QString& key : kSwitches) EXPECT_EQ(switchOn(*view, key), s.toJson()[key.toStdString()].get<bool>()) << key.toStdString();
  // The view is closed while its state is still alive, and then the second state's own writes are
  // finished before both locals go away.
  view.reset();
  test::await(again->flush());
}

TEST_F(GeneralViewTest, TappingTheMarkedAccentWritesItAgain) {
  auto view = open(context);
  int changes = 0;
  // The count is checked without running a turn, so the change signal has to come during the click
  // itself, exactly once, even though this colour is already marked.
  QObject::connect(&state(), &AppState::changed, view.get(), [&] { ++changes; });
  view->findChild<AccentDots*>(QStringLiteral("accent"))->dot(0xFF6C8CFF)->click();
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(settings().accent, 0xFF6C8CFF);
}

TEST_F(GeneralViewTest, AnOutsideChangeRefreshesTheControlsInPlace) {
  auto view = open(context);
  SettingsSwitch* clock = view->findChild<SettingsSwitch*>(QStringLiteral("use24h"));
  state().updateSettings([](Settings& s) {
    s.use24h = true;
    s.themeMode = ThemeMode::system;
  });
  nextTurn();
  // Comparing pointers shows that the switch was updated and not replaced by a new one with the
  // same name.
  EXPECT_EQ(view->findChild<SettingsSwitch*>(QStringLiteral("use24h")), clock);
  EXPECT_TRUE(clock->isOn());
  EXPECT_EQ(checkedTheme(*view), "system");
}

TEST_F(GeneralViewTest, OnlyTheStartSwitchReappliesTheStartUpEntryAndEveryWriteRebuildsTheTray) {
  // Declared before the view, so it outlives the view that calls it.
  test::FakeDesktopSteps desktop;
  context.services.desktop = &desktop;
  auto view = open(context);
  view->findChild<SettingsSwitch*>(QStringLiteral("use24h"))->tile()->toggle()->click();
  EXPECT_EQ(desktop.calls, QStringList{"rebuildTrayMenu"});
  desktop.calls.clear();
  view->findChild<SettingsSwitch*>(QStringLiteral("launchAtStartup"))->tile()->toggle()->click();
  // The start-up entry is applied before the tray menu is rebuilt, and the comparison is sensitive
  // to that order.
  EXPECT_EQ(desktop.calls, (QStringList{"applyStartup", "rebuildTrayMenu"}));
}

TEST_F(GeneralViewTest, AFailingStartUpStepPrintsOneLineAndTheSettingStays) {
  test::FakeDesktopSteps desktop;
  desktop.failing = {QStringLiteral("applyStartup")};
  context.services.desktop = &desktop;
  auto view = open(context);
  // Capturing starts after the view is open, so output from building it is left out. The turn
  // after the click lies inside the capture and catches anything printed late.
  testing::internal::CaptureStderr();
  view->findChild<SettingsSwitch*>(QStringLiteral("launchAtStartup"))->tile()->toggle()->click();
  nextTurn();
  // The offscreen platform's own notice about size hints is not ours.
  QStringList lines = QString::fromStdString(testing::internal::GetCapturedStderr()).trimmed().split(QLatin1Char('\n'));
  lines.removeIf([](const QString& line) { return line.contains(QLatin1String("propagateSizeHints")); });
  const QString printed = lines.join(QLatin1Char('\n'));
  // No line break means one line at most. Empty output would pass this too, so the next check is
  // needed to show that the message was printed.
  EXPECT_EQ(printed.count(QLatin1Char('\n')), 0) << printed.toStdString();
  EXPECT_TRUE(printed.contains(QLatin1String("applyStartup failed"))) << printed.toStdString();
  EXPECT_FALSE(settings().launchAtStartup);
  // The failing step is not recorded by the fake, and the tray rebuild still follows it, so one
  // failed step must not stop the next.
  EXPECT_EQ(desktop.calls, QStringList{"rebuildTrayMenu"});
}

// The desktop's start-up step over the real entry writer, in a private config folder.
class AutostartSteps final : public DesktopSteps {
 public:
  AutostartSteps(const AppState& state, const QString& configHome)
      : _state(state), autostart(configHome, QStringLiteral("/opt/Mirel Pindle/MirelPindle")) {}
  QCoro::Task<> applyWidgetSettings() override { co_return; }
  void setResizable(bool) override {}
  void applyHotkeys() override {}
  // Reads the setting at the moment of the call, so the new value has to be in the state before
  // this step runs. True writes the entry and false removes it.
  void applyStartup() override { autostart.apply(_state.settings().launchAtStartup); }
  void rebuildTrayMenu() override {}
  QList<DesktopDisplay> refreshDisplays() override { return {}; }
  void enterApp(std::optional<QString>) override {}
  void focusWindow() override {}
  void hideWindow() override {}
  bool interactive() const override { return true; }

 private:
  // Held by reference, so the state must outlive this object.
  const AppState& _state;

 public:
  // Public so that the test can create the first entry itself and ask for its path.
  LinuxAutostart autostart;
};

TEST_F(GeneralViewTest, TheStartSwitchRemovesAndAddsTheRealStartUpEntry) {
  QTemporaryDir config;
  AutostartSteps desktop(state(), config.path());
  // The entry is created by hand because the setting starts on without any file in the new folder.
  // Without it, the first click would have nothing to remove.
  desktop.autostart.apply(true);
  ASSERT_TRUE(QFile::exists(desktop.autostart.entryPath()));
  context.services.desktop = &desktop;
  auto view = open(context);
  // The same toggle is used for both clicks, which works because the controls are refreshed in
  // place.
  auto* toggle = view->findChild<SettingsSwitch*>(QStringLiteral("launchAtStartup"))->tile()->toggle();
  toggle->click();
  nextTurn();
  EXPECT_FALSE(QFile::exists(desktop.autostart.entryPath()));
  toggle->click();
  nextTurn();
  EXPECT_TRUE(QFile::exists(desktop.autostart.entryPath()));
  EXPECT_TRUE(settings().launchAtStartup);
}

}  // namespace
