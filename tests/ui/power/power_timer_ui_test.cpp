// The power timer dialog, its countdown strip and the "power" settings section:
// the choices as tables, then the views on real widgets over a real state and
// the real power timer (with a power port that only records), and their
// pictures in both palettes.
#include "ui/power/power_countdown.h"
#include "ui/power/power_timer_dialog.h"
#include "ui/power/power_timer_snapshot.h"
#include "ui/settings/power/power_settings_snapshot.h"
#include "ui/settings/power/power_settings_view.h"

#include "core/power/power_timer_service.h"
#include "core/settings/settings.h"
#include "core/state/app_state.h"
#include "support/await.h"
#include "support/fakes/fake_openers.h"
#include "support/fakes/fake_power.h"
#include "support/gallery.h"
#include "support/qstring_printer.h"
#include "support/view_fixture.h"
#include "ui/pages/devices/remote_schedule_snapshot.h"
#include "ui/settings/frame/settings_write.h"
#include "ui/widget/widget_view.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPaintEvent>
#include <QPushButton>
#include <QRegion>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

using namespace mp;

namespace {

TEST(PowerTimerChoices, TypedMinutesAreClampedAndAnythingElseKeepsTheMinutes) {
  struct Case {
    const char* text;
    std::optional<int> minutes;
  };
  for (const Case& c : {Case{"0", 1}, Case{"-20", 1}, Case{"5000", 4320}, Case{"90", 90}, Case{" 45 ", 45},
                        Case{"abc", std::nullopt}, Case{"", std::nullopt}, Case{"1.5", std::nullopt}})
    EXPECT_EQ(powerTimerTypedMinutes(QString::fromLatin1(c.text)), c.minutes) << c.text;
  EXPECT_EQ(remoteScheduleMinutesLabel(90), "1.5 h");
  EXPECT_EQ(remoteScheduleMinutesLabel(45), "45 min");
  EXPECT_EQ(remoteScheduleMinutesLabel(240), "4 h");
}

TEST(PowerTimerChoices, AClockTimeAlreadyPassedTodayAimsAtTomorrow) {
  test::FakeTime time(Time::fromLocal(2026, 12, 16, 9, 0));
  Settings settings;
  PowerTimerChoice choice = powerTimerStart(time.now());
  EXPECT_EQ(choice.timeOfDay, QTime(10, 0));
  EXPECT_EQ(powerTimerTarget(choice, time.now()), time.now() + minutes(60));
  choice.afterAWhile = false;
  choice.timeOfDay = QTime(8, 0);
  EXPECT_EQ(powerTimerTarget(choice, time.now()), Time::fromLocal(2026, 12, 17, 8, 0));
  EXPECT_EQ(powerTimerSummary(choice, time.now(), settings),
            "Your PC will shut down at Tomorrow, 8:00 AM. You get spoken warnings at 5 and 1 minutes and can cancel "
            "any time from the widget or tray.");
  choice.timeOfDay = QTime(9, 0);
  EXPECT_EQ(powerTimerTarget(choice, time.now()), Time::fromLocal(2026, 12, 17, 9, 0));
}

TEST(PowerSettingsSnapshot, QuickTimersAndTheBedtimeLine) {
  Settings settings;
  settings.powerDailyAt = 1410;
  const PowerSettingsSnapshot snap = powerSettingsSnapshot(settings);
  QStringList labels;
  for (const PowerQuickTimer& q : snap.quick) labels << q.label;
  EXPECT_EQ(labels, (QStringList{"Shut down in 30 min", "Shut down in 1 h", "Shut down in 2 h"}));
  EXPECT_EQ(snap.bedtimeSubtitle, "Shut down at 11:30 PM, with the same warnings.");
  settings.powerDailyAction = PowerAction::sleep;
  settings.use24h = true;
  EXPECT_EQ(powerSettingsSnapshot(settings).bedtimeSubtitle, "Sleep at 23:30, with the same warnings.");
  EXPECT_TRUE(kPowerSettingsNote.endsWith("Shut down and restart wait 30 seconds more; shutdown -c stops them."));
}

// A real state and the real power timer over a power port that only records.
class PowerTimerViewTest : public ::testing::Test {
 protected:
  PowerTimerViewTest() {
    service.start(v.state());
    v.context.services.powerTimer = &service;
  }
  ~PowerTimerViewTest() override { service.cancel(true); }

  // Opens the dialog, lets `inside` use it, and closes it as the script says.
  void withDialog(const std::function<void(QDialog*)>& inside) { withDialog(v.context, inside); }
  void withDialog(const ViewContext& context, const std::function<void(QDialog*)>& inside) {
    v.presenter.onDialog = inside;
    v.presenter.answer(int(QDialog::Accepted));
    test::await(showPowerTimerDialog(context, nullptr));
  }
  static QPushButton* button(QWidget* in, const QString& name) {
    auto* b = in->findChild<QPushButton*>(name);
    EXPECT_NE(b, nullptr) << name.toStdString();
    return b;
  }

  test::ViewFixture v;
  test::FakePower power;
  PowerTimerService service{power, nullptr};
};

TEST_F(PowerTimerViewTest, StartTimerAtOnceShutsDownInSixtyMinutesFromThePress) {
  v.f.time.advance(seconds(40));
  withDialog([&](QDialog* d) {
    v.f.time.advance(seconds(20));
    button(d, "startTimer")->click();
  });
  EXPECT_EQ(service.pendingAt(), v.f.time.now() + minutes(60));
  EXPECT_EQ(service.action(), PowerAction::shutdown);
  EXPECT_EQ(v.settings().powerAt, (v.f.time.now() + minutes(60)).ms());
}

TEST_F(PowerTimerViewTest, TypedMinutesChooseTheirChipAndTheTimeOfDayComesFromThePicker) {
  withDialog([&](QDialog* d) {
    button(d, "action.lock")->click();
    d->findChild<QLineEdit*>("ownMinutes")->setText("90");
    EXPECT_TRUE(button(d, "minutes.90")->isChecked());
    d->findChild<QLineEdit*>("ownMinutes")->setText("abc");
    EXPECT_TRUE(button(d, "minutes.90")->isChecked());
    button(d, "minutes.30")->click();
    EXPECT_EQ(d->findChild<QLineEdit*>("ownMinutes")->text(), "abc");
    button(d, "startTimer")->click();
  });
  EXPECT_EQ(service.pendingAt(), v.f.time.now() + minutes(30));
  EXPECT_EQ(service.action(), PowerAction::lock);

  v.presenter.answer(QTime(8, 0));
  withDialog([&](QDialog* d) {
    button(d, "at")->click();
    button(d, "timeOfDay")->click();
    EXPECT_EQ(button(d, "timeOfDay")->text(), "8:00 AM");
    EXPECT_TRUE(d->findChild<QLabel*>("summary")->text().contains("at Tomorrow, 8:00 AM. You get spoken warnings"));
    button(d, "startTimer")->click();
  });
  EXPECT_EQ(service.pendingAt(), Time::fromLocal(2026, 12, 17, 8, 0));
}

TEST_F(PowerTimerViewTest, TheCountdownTurnsRedUnderFiveMinutesAndCancelRemovesIt) {
  PowerCountdown strip(v.theme, &service);
  EXPECT_FALSE(strip.shown().visible);
  service.schedule(PowerAction::shutdown, v.f.time.now() + seconds(3900));
  QCoreApplication::processEvents();
  EXPECT_EQ(strip.shown().text, "Shut down in 1h 5m");
  EXPECT_FALSE(strip.shown().urgent);
  service.schedule(PowerAction::sleep, v.f.time.now() + seconds(330));
  v.f.time.advance(seconds(30));
  QCoreApplication::processEvents();
  EXPECT_EQ(strip.shown().text, "Sleep in 5 min");
  EXPECT_FALSE(strip.shown().urgent);
  v.f.time.advance(seconds(1));
  QCoreApplication::processEvents();
  v.f.time.advance(seconds(29));
  QCoreApplication::processEvents();
  EXPECT_TRUE(strip.shown().urgent);
  EXPECT_EQ(strip.shown().text, "Sleep in 4 min");
  button(&strip, "powerCountdownCancel")->click();
  QCoreApplication::processEvents();
  EXPECT_FALSE(strip.shown().visible);
  EXPECT_FALSE(service.pendingAt());
  EXPECT_EQ(power.calls, QStringList{"abort"});
}

// Where the widgets it watches were asked to paint.
class PaintedRegions : public QObject {
 public:
  QMap<QObject*, QRegion> painted;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) painted[watched] += static_cast<QPaintEvent*>(event)->region();
    return QObject::eventFilter(watched, event);
  }
};

// Each tick repaints only the words whose time left changed: what the window
// holds afterwards must be what a whole repaint draws, whether the words grew
// ("1h 0m" to "59 min"), shrank ("1h 10m" to "1h 9m") or turned red.
TEST_F(PowerTimerViewTest, ANewTimeLeftRepaintsTheWordsAloneAndLooksAsAWholeRepaint) {
  PowerCountdown strip(v.theme, &service);
  service.schedule(PowerAction::shutdown, v.f.time.now() + seconds(4205));
  strip.resize(360, strip.sizeHint().height());
  strip.show();
  v.nextTurn();
  ASSERT_EQ(strip.shown().text, "Shut down in 1h 10m");
  QWidget* cancel = button(&strip, "powerCountdownCancel");
  PaintedRegions regions;
  strip.installEventFilter(&regions);
  cancel->installEventFilter(&regions);
  // The first exposure paints everything; only the ticks after it count.
  for (int turn = 0; turn < 10; ++turn) QCoreApplication::processEvents();
  regions.painted.clear();
  const auto windowHolds = [&] {
    return strip.screen()->grabWindow(strip.winId()).toImage().convertToFormat(QImage::Format_ARGB32);
  };
  // Drawn afresh, off the window, and not counted as the window's repaint.
  const auto wholeRepaint = [&] {
    strip.removeEventFilter(&regions);
    cancel->removeEventFilter(&regions);
    const QImage drawn = strip.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    strip.installEventFilter(&regions);
    cancel->installEventFilter(&regions);
    return drawn;
  };
  QStringList seen{strip.shown().text};
  while (service.left() > seconds(310)) {
    v.f.time.advance(seconds(30));
    v.nextTurn();
    if (seen.last() != strip.shown().text) seen << strip.shown().text;
    ASSERT_EQ(windowHolds(), wholeRepaint()) << strip.shown().text.toStdString();
  }
  EXPECT_TRUE(seen.contains("Shut down in 1h 9m"));
  EXPECT_TRUE(seen.contains("Shut down in 59 min"));
  EXPECT_FALSE(regions.painted.contains(cancel));
  EXPECT_FALSE(regions.painted[&strip].intersects(cancel->geometry()));
  v.f.time.advance(seconds(30));
  v.nextTurn();
  ASSERT_TRUE(strip.shown().urgent);
  EXPECT_EQ(windowHolds(), wholeRepaint());
  EXPECT_TRUE(regions.painted.contains(cancel));
}

TEST_F(PowerTimerViewTest, TheSectionsButtonsScheduleSwitchTheBedtimeAndRunRightNow) {
  test::FakeOpeners openers;
  PowerSettingsView section(PageContext{.view = v.context, .openers = &openers}, SettingsWrite(v.context));
  section.show();
  v.nextTurn();
  button(&section, "shutDownIn60")->click();
  EXPECT_EQ(v.settings().powerAt, (v.f.time.now() + minutes(60)).ms());
  EXPECT_EQ(v.settings().powerAction, PowerAction::shutdown);

  auto* bedtime = section.findChild<QWidget*>("powerDaily");
  ASSERT_NE(bedtime, nullptr);
  EXPECT_FALSE(section.findChild<QWidget*>("powerDailyAt")->isVisibleTo(&section));
  SettingsWrite(v.context)([](Settings& s) { s.powerDaily = true; });
  v.nextTurn();
  EXPECT_TRUE(section.findChild<QWidget*>("powerDailyAt")->isVisibleTo(&section));
  EXPECT_EQ(service.dailyTarget(), Time::fromLocal(2026, 12, 16, 23, 30));

  v.presenter.answer(QTime(22, 15));
  button(&section, "powerDailyAt")->click();
  v.nextTurn();
  EXPECT_EQ(v.settings().powerDailyAt, 22 * 60 + 15);
  EXPECT_EQ(service.dailyTarget(), Time::fromLocal(2026, 12, 16, 22, 15));

  button(&section, "now.lock")->click();
  v.nextTurn();
  EXPECT_EQ(power.calls.last(), "lock");
  power.refusal = "Interactive authentication required.";
  v.presenter.answer(false);
  button(&section, "now.sleep")->click();
  v.nextTurn();
  EXPECT_TRUE(v.presenter.asked().contains("snackbar: Couldn't go to sleep: Interactive authentication required."))
      << v.presenter.asked().join('\n').toStdString();

  button(&section, "setPowerTimer")->click();
  EXPECT_TRUE(openers.calls.contains("powerTimer")) << openers.calls.join(',').toStdString();
}

class PowerTimerGallery : public PowerTimerViewTest {
 protected:
  ~PowerTimerGallery() override { applyTheme(*qApp, buildTheme(Settings{}, Brightness::dark)); }
  Theme theme;
  ViewContext current;
};

TEST_F(PowerTimerGallery, DialogCountdownAndSection) {
  test::inBothPalettes(theme, current, v.context, [&](const QString& palette) {
    withDialog(current, [&](QDialog* d) {
      d->findChild<QLineEdit*>("ownMinutes")->setText("90");
      d->adjustSize();
      test::saveToGallery(d, "power_timer_dialog_" + palette);
      button(d, "at")->click();
      button(d, "action.sleep")->click();
      test::saveToGallery(d, "power_timer_dialog_at_" + palette);
    });

    service.schedule(PowerAction::shutdown, v.f.time.now() + seconds(3900));
    PowerCountdown strip(theme, &service);
    strip.resize(360, strip.sizeHint().height());
    test::saveToGallery(&strip, "power_countdown_" + palette);
    service.schedule(PowerAction::sleep, v.f.time.now() + seconds(200));
    QCoreApplication::processEvents();
    test::saveToGallery(&strip, "power_countdown_red_" + palette);

    const SettingsWrite write(current);
    write([](Settings& s) { s.powerDaily = true; });
    test::FakeOpeners openers;
    PowerSettingsView section(PageContext{.view = current, .openers = &openers}, write);
    section.setAutoFillBackground(true);
    for (int width : {380, 640}) {
      section.resize(width, 700);
      section.show();
      v.nextTurn();
      // As the settings page's scroll area gives it: the height its width needs.
      const int height = section.hasHeightForWidth() ? section.heightForWidth(width) : section.sizeHint().height();
      section.resize(width, std::max(height, section.sizeHint().height()));
      v.nextTurn();
      test::saveToGallery(&section, QStringLiteral("power_settings_%1_%2").arg(width).arg(palette));
    }
    write([](Settings& s) { s.powerDaily = false; });

    // The desktop widget shows the same strip under its header.
    service.schedule(PowerAction::shutdown, v.f.time.now() + seconds(3900));
    WidgetView widget(current);
    widget.resize(320, 460);
    widget.show();
    for (int turn = 0; turn < 4; ++turn) QCoreApplication::processEvents();
    test::saveToGallery(&widget, "power_countdown_widget_" + palette);
    service.cancel(true);
  });
}

}  // namespace
