// Renders the desktop widget and the alert window in both themes, at the
// widget's sizes and font scales, into PNGs under the build folder for a
// person to look at.
#include "core/settings/settings.h"
#include "support/app_state_internals.h"
#include "support/fakes/scripted_presenter.h"
#include "support/state_items.h"
#include "ui/pages/medications/medications_section_view.h"
#include "ui/theme/theme_style.h"
#include "ui/widget/alert_window_view.h"
#include "ui/widget/widget_view.h"

#include <QApplication>
#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

namespace mp {
namespace {

using test::dayAt;
using test::hold;
using test::internals;

// Draws the widget and the alert window on a state whose clock starts at 9:00 and writes each
// picture as a PNG. The theme reaches a view in two ways, as the application's style and through
// its ViewContext, so every pass applies the theme before it builds a view. Views live only as
// long as their picture, while the state lasts for the whole test; scale, range and active alerts
// are therefore set or put back between pictures. The pictures are for looking at, but the test
// with many doses also compares two of them pixel by pixel.
const QString kFolder = QStringLiteral(MP_TEST_BINARY_DIR "/gallery");

// Several turns of the event loop run before the grab, since work posted in one turn may post more
// for the next. A failed ASSERT here leaves only this function; the calling test goes on to its
// next picture.
void save(QWidget* w, const QString& name) {
  w->show();
  for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
  const QString path = kFolder + QLatin1Char('/') + name + QStringLiteral(".png");
  ASSERT_TRUE(w->grab().save(path)) << path.toStdString();
}

class WidgetGallery : public testing::Test {
 protected:
  // The state is a reference to what loadUnseeded() makes from f, so f has to be declared above
  // it.
  WidgetGallery() : state(test::loadUnseeded(f)) {
    state.updateSettings([](Settings& s) { s.use24h = true; });
    // Saving a picture does not create folders. mkpath() makes the missing ones and is content if
    // they exist.
    QDir().mkpath(kFolder);
  }
  // The style sheet belongs to the application and would outlive the test, so it is taken off for
  // whatever runs next in the process.
  ~WidgetGallery() override { qApp->setStyleSheet(QString()); }

  // Fills the card with one of many kinds: overdue, later today, all-day, repeating, tomorrow, a
  // bill, undated items and events. dayAt() takes days from today, then the hour and minute, so
  // dayAt(-1, 17) is yesterday at 17:00.
  void fillDay() {
    hold(state, {.title = QStringLiteral("Renew the parking permit"), .due = dayAt(-1, 17)});
    hold(state, {.title = QStringLiteral("Reply to the landlord"), .due = dayAt(-3, 10), .priority = Priority::high});
    // An hour before the fixture's 9:00, so it is overdue though it belongs to today.
    hold(state, {.title = QStringLiteral("Water the plants"), .due = dayAt(0, 8)});
    hold(state, {.title = QStringLiteral("Call the dentist about the crown"), .due = dayAt(0, 16),
                 .priority = Priority::urgent});
    hold(state, {.title = QStringLiteral("Mum's birthday"), .due = dayAt(0, 0), .allDay = true});
    hold(state, {.title = QStringLiteral("Stand-up notes"), .due = dayAt(0, 11, 30), .repeat = {.freq = RepeatFreq::daily}});
    hold(state, {.title = QStringLiteral("Pick up the parcel"), .due = dayAt(1, 10)});
    hold(state, {.title = QStringLiteral("Electricity bill"), .due = dayAt(4, 0), .allDay = true,
                 .kind = ItemKind::bill});
    // Seven without a due date, in contrast to the dated ones above.
    for (const char* t : {"Book the car service", "Sort the photos", "Buy a new kettle", "Fix the shelf",
                          "Cancel the gym", "Read the lease", "Back up the laptop"})
      hold(state, {.title = QString::fromUtf8(t)});
    auto lunch = std::make_shared<CalendarEvent>(CalendarEvent{
        .title = QStringLiteral("Lunch with Sam"), .start = dayAt(0, 12, 30), .end = dayAt(0, 13, 30),
        .location = QStringLiteral("Café Rosa")});
    // Runs from 22:00 yesterday to 02:00 today: it touches today but is over by 9:00.
    auto night = std::make_shared<CalendarEvent>(CalendarEvent{
        .title = QStringLiteral("Server migration"), .start = dayAt(-1, 22), .end = dayAt(0, 2)});
    // From midnight to midnight, day 6 up to the start of day 9, which makes three whole days.
    auto trip = std::make_shared<CalendarEvent>(CalendarEvent{
        .title = QStringLiteral("Trip to Lisbon"), .start = dayAt(6, 0), .end = dayAt(9, 0), .allDay = true});
    // The three events are put into the state's data together in one step, while the items above
    // are added one at a time.
    test::seed(state, Collection::events, [&](StateData& d) { d.events << lunch << night << trip; }, test::quietly);
  }
  // The key comes from the title, as in "r:Call Ann", so alerts raised together need different
  // titles. Each one fires and is due at 9:00, the fixture's starting time.
  ActiveAlertPtr alert(const QString& title, bool takeover = false) {
    return std::make_shared<ActiveAlert>(ActiveAlert{
        .alert = {.key = QStringLiteral("r:") + title, .fireAt = dayAt(0, 9), .refId = title, .title = title,
                  .subtitle = QStringLiteral("Blue bin this week"), .due = dayAt(0, 9)},
        .profile = {.takeover = takeover}});
  }

  test::StateFixture f{dayAt(0, 9)};
  AppState& state;
  test::ScriptedPresenter presenter;
};

TEST_F(WidgetGallery, TheCardAtItsSizesAndScalesInBothThemes) {
  fillDay();
  for (const Brightness b : {Brightness::light, Brightness::dark}) {
    const QString tag = b == Brightness::dark ? QStringLiteral("dark") : QStringLiteral("light");
    const Theme t = buildTheme(Settings{}, b);
    applyTheme(*qApp, t);
    // The context only points at the theme, so t must outlive the views; they are all built and
    // destroyed within this pass.
    const ViewContext ctx{.state = &state, .presenter = &presenter, .theme = &t};
    for (const double scale : {1.0, 1.5}) {
      state.updateSettings([scale](Settings& s) { s.widgetFontScale = scale; });
      for (const QSize size : {QSize(320, 460), QSize(480, 760)}) {
        // Only the alerts raised here: the state's own would fire for what is due now.
        internals(state).active().clear();
        // A new view for every size and scale, so no picture depends on the layout of the one
        // before.
        WidgetView view(ctx);
        view.resize(size);
        // Theme, width, height and scale make up the name, for example widget_dark_320x460_s1.5.
        save(&view, QStringLiteral("widget_%1_%2x%3_s%4")
                        .arg(tag)
                        .arg(size.width())
                        .arg(size.height())
                        .arg(scale == 1.0 ? QStringLiteral("1") : QStringLiteral("1.5")));
      }
    }
    // The loop leaves the scale at 1.5, so it is set back before the picture of three days.
    state.updateSettings([](Settings& s) {
      s.widgetFontScale = 1.0;
      s.widgetRange = WidgetRange::threeDays;
    });
    internals(state).active() = {alert(QStringLiteral("Take the bins out")), alert(QStringLiteral("Call Ann"))};
    {
      // The block destroys the view before the alerts it shows are cleared.
      WidgetView view(ctx);
      view.resize(320, 460);
      save(&view, QStringLiteral("widget_%1_alerts_3days").arg(tag));
    }
    internals(state).active().clear();
    // The dark pass must start from the same range as the light one; the scale needs no reset, as
    // the loop sets it.
    state.updateSettings([](Settings& s) { s.widgetRange = WidgetRange::today; });
  }
}

// Many open doses: the card builds the first ones and the rest as it scrolls
// near them; the first frame must look as it does with every row built.
TEST_F(WidgetGallery, ManyOpenDosesLookAsWithEveryRowBuilt) {
  // One minute apart from 10:00 to 11:19, so none is due yet at 9:00. Each has its own "med"
  // value, m0 to m79.
  for (int i = 0; i < 80; ++i)
    hold(state, {.title = QStringLiteral("Medicine %1").arg(i),
                 .due = dayAt(0, 10) + minutes(i),
                 .kind = ItemKind::medication,
                 .meta = {{QStringLiteral("med"), QStringLiteral("m%1").arg(i)},
                          {QStringLiteral("dose"), QStringLiteral("1 tablet")}}});
  for (const Brightness b : {Brightness::light, Brightness::dark}) {
    const QString tag = b == Brightness::dark ? QStringLiteral("dark") : QStringLiteral("light");
    const Theme t = buildTheme(Settings{}, b);
    applyTheme(*qApp, t);
    internals(state).active().clear();
    WidgetView view({.state = &state, .presenter = &presenter, .theme = &t});
    view.resize(320, 460);
    // The rows near the viewport come over a few turns of the event loop.
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    save(&view, QStringLiteral("widget_%1_many_doses").arg(tag));
    // Taken while only part of the rows exist; this is the picture the fully built card is
    // compared with.
    const QImage firstRows = view.grab().toImage();
    auto* meds = view.findChild<MedicationsSection*>();
    ASSERT_NE(meds, nullptr);
    // Fewer than 80 rows proves that some are still to be built. With all of them there already,
    // the comparison below would show nothing.
    ASSERT_LT(meds->findChildren<DoseRow*>().size(), 80);
    // -1 lifts the limit on rows; the count of 80 below confirms it.
    meds->setRowBudget(-1);
    // Saving also runs the event loop, which gives the remaining rows their turns before they are
    // counted.
    save(&view, QStringLiteral("widget_%1_many_doses_all_built").arg(tag));
    ASSERT_EQ(meds->findChildren<DoseRow*>().size(), 80);
    // The images are compared by their pixels, so rows added further down may not move or resize
    // anything in the first frame.
    EXPECT_EQ(view.grab().toImage(), firstRows) << tag.toStdString();
  }
}

// No items are held here, so this is the card with nothing to show.
TEST_F(WidgetGallery, AllClearInBothThemes) {
  for (const Brightness b : {Brightness::light, Brightness::dark}) {
    const Theme t = buildTheme(Settings{}, b);
    applyTheme(*qApp, t);
    WidgetView view({.state = &state, .presenter = &presenter, .theme = &t});
    view.resize(320, 460);
    save(&view, QStringLiteral("widget_%1_all_clear").arg(b == Brightness::dark ? "dark" : "light"));
  }
}

TEST_F(WidgetGallery, TheAlertWindowNormalAndTakeOverInBothThemes) {
  for (const Brightness b : {Brightness::light, Brightness::dark}) {
    const QString tag = b == Brightness::dark ? QStringLiteral("dark") : QStringLiteral("light");
    const Theme t = buildTheme(Settings{}, b);
    applyTheme(*qApp, t);
    const ViewContext ctx{.state = &state, .presenter = &presenter, .theme = &t};
    internals(state).active() = {alert(QStringLiteral("Take the bins out"))};
    {
      AlertWindowView view(ctx);
      view.resize(400, 176);
      save(&view, QStringLiteral("alert_window_%1_400x176").arg(tag));
    }
    // Two at once, only the first with takeover set, so the window has to show a take-over while
    // an ordinary alert is active as well.
    internals(state).active() = {alert(QStringLiteral("Leave for the airport"), true), alert(QStringLiteral("Call Ann"))};
    {
      AlertWindowView view(ctx);
      view.resize(520, 340);
      save(&view, QStringLiteral("alert_window_%1_takeover_520x340").arg(tag));
    }
    internals(state).active().clear();
  }
}

}  // namespace
}  // namespace mp
