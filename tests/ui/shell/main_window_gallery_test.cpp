// Renders the main window in both themes at its sizes, one alert
// active, into PNGs under the build folder, for a person to look at.
#include "ui/shell/main_window_view.h"

#include "core/records/reminder.h"
#include "core/state/app_state.h"
#include "support/fakes/fake_app_window_shell.h"
#include "support/fakes/fake_openers.h"
#include "support/fakes/fake_update_offer.h"
#include "support/state_items.h"
#include "support/view_fixture.h"
#include "ui/kit/bottom_sheet.h"
#include "ui/kit/qt_presenter.h"
#include "ui/shell/section_pages.h"
#include "ui/shell/sections.h"
#include "ui/theme/theme_style.h"

#include <QApplication>
#include <QDir>
#include <QGraphicsEffect>
#include <QTest>

#include <gtest/gtest.h>

using namespace mp;

namespace {

const QString kFolder = QStringLiteral(MP_TEST_BINARY_DIR "/gallery");

// Waits until the window has stopped changing, so that a grab does not catch a half-faded page.
// The effect being disabled marks the end of the fade. A failed ASSERT leaves only this function,
// and the test itself carries on.
void settle(MainWindow& w) {
  test::ViewFixture::nextTurn();
  // The section fade runs on real animation time.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !w.pages()->graphicsEffect()->isEnabled(); }, 3000));
  test::ViewFixture::nextTurn();
}

// Writes what the widget paints now as a PNG, replacing an earlier picture of the same name. The
// folder must already exist, since saving does not create it.
void save(QWidget* w, const QString& name) {
  const QString path = kFolder + QLatin1Char('/') + name + QStringLiteral(".png");
  ASSERT_TRUE(w->grab().save(path)) << path.toStdString();
}

TEST(MainWindowGallery, BothThemesAtThreeSizes) {
  QDir().mkpath(kFolder);
  for (const Brightness b : {Brightness::light, Brightness::dark}) {
    const QString tag = b == Brightness::dark ? QStringLiteral("dark") : QStringLiteral("light");
    // Each theme gets its own fixture and state, so nothing carries over from the light round to
    // the dark one.
    test::ViewFixture v;
    v.theme = buildTheme(Settings{}, b);
    // The style belongs to the whole application and has to be set before the windows are built
    // and grabbed.
    applyTheme(*qApp, v.theme);
    QtPresenter presenter(v.theme);
    v.context.presenter = &presenter;
    // The update banner needs both this mode and an available version, which the fake offers
    // below.
    v.state().updateSettings([](Settings& s) { s.updateMode = UpdateMode::ask; });
    v.state().upsertReminder(
        std::make_shared<Reminder>(Reminder{.title = "Pay the rent", .due = test::dayAt(0, 8)}));
    v.state().upsertReminder(
        std::make_shared<Reminder>(Reminder{.title = "Book the dentist", .due = test::dayAt(0, 17)}));
    v.state().fireInfo(QStringLiteral("gallery"), QStringLiteral("Water the plants"),
                       QStringLiteral("The ferns by the window"));
    test::FakeAppWindowShell shell;
    test::FakeOpeners openers;
    test::FakeUpdateOffer updates;
    updates.offer(QStringLiteral("1.4.0"));

    struct Size {
      int width, height;
      int tab;
      const char* name;
    };
    // Covers the three layouts and both phone variants. Reminders, calendar and settings leave
    // room for the alert card, which the today section does not show.
    for (const Size s : {Size{1360, 852, kReminders, "wide"}, Size{900, 620, kCalendar, "rail"},
                         Size{983, 629, kCalendar, "laptop"}, Size{1152, 820, kSettings, "default_size"},
                         Size{420, 800, kCalendar, "phone"}, Size{420, 800, kToday, "phone_more"}}) {
      MainWindow w(v.context, {shell, openers, &updates});
      w.resize(s.width, s.height);
      w.show();
      w.go(s.tab);
      settle(w);
      // A minimum size larger than the request would widen the window, and the picture would then
      // show another size than its name says.
      EXPECT_EQ(w.width(), s.width) << s.name;
      if (QLatin1String(s.name) == QLatin1String("phone_more")) {
        w.openMore();
        test::ViewFixture::nextTurn();
        ASSERT_NE(w.findChild<BottomSheet*>(), nullptr);
      }
      save(&w, tag + QStringLiteral("_main_window_") + QString::fromLatin1(s.name));
      // Closes the sheet and gives it a turn to go while its window still exists.
      if (auto* sheet = w.findChild<BottomSheet*>()) sheet->dismiss();
      test::ViewFixture::nextTurn();
    }
  }
}

}  // namespace
