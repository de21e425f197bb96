// Renders the Today page over a filled day in both themes at the widths where
// its layout changes (two columns, one column, compact) into PNGs under the
// build folder for a person to look at.
#include "core/settings/settings.h"
#include "support/app_state_internals.h"
#include "support/fakes/fake_openers.h"
#include "support/fakes/scripted_presenter.h"
#include "support/state_items.h"
#include "ui/kit/progress_ring.h"
#include "ui/pages/today/today_day_card.h"
#include "ui/pages/today/today_view.h"
#include "ui/theme/theme_style.h"

#include <QApplication>
#include <QDir>
#include <QScrollArea>
#include <QVariantAnimation>

#include <gtest/gtest.h>

namespace mp {
namespace {

using test::dayAt;
using test::hold;
using test::internals;

// The macro is a string literal set by the build, so the compiler joins it with "/gallery" into
// one path.
const QString kFolder = QStringLiteral(MP_TEST_BINARY_DIR "/gallery");

class TodayGallery : public testing::Test {
 protected:
  // The state is loaded from f, so f has to be declared before it. The folder is made here because
  // saving a picture does not create missing folders.
  TodayGallery() : state(test::loadUnseeded(f)) { QDir().mkpath(kFolder); }
  // The style sheet belongs to the whole application, so it is reset to keep the gallery's theme
  // out of tests that run later in the same process.
  ~TodayGallery() override { qApp->setStyleSheet(QString()); }

  // Spreads items over the past, today, the next days and no date at all, so that the page has
  // many of its sections to draw.
  void fillDay() {
    hold(state, {.title = QStringLiteral("Renew the parking permit"), .due = dayAt(-1, 17)});
    hold(state, {.title = QStringLiteral("Reply to the landlord"), .due = dayAt(-3, 10), .priority = Priority::high});
    // Kept in a variable because it is completed at the end, which gives the day card something
    // done besides what is left.
    ReminderPtr plants = hold(state, {.title = QStringLiteral("Water the plants"), .due = dayAt(0, 8)});
    hold(state, {.title = QStringLiteral("Call the dentist about the crown"), .due = dayAt(0, 16),
                 .priority = Priority::urgent});
    hold(state, {.title = QStringLiteral("Mum's birthday"), .due = dayAt(0, 0), .allDay = true});
    hold(state, {.title = QStringLiteral("Stand-up notes"), .due = dayAt(0, 11, 30), .repeat = {.freq = RepeatFreq::daily}});
    hold(state, {.title = QStringLiteral("Pick up the parcel"), .due = dayAt(1, 10)});
    hold(state, {.title = QStringLiteral("Electricity bill"), .due = dayAt(4, 0), .allDay = true, .kind = ItemKind::bill});
    hold(state, {.title = QStringLiteral("Chase the insurer"), .kind = ItemKind::followup});
    hold(state, {.title = QStringLiteral("Dishwasher warranty"), .due = dayAt(40, 0), .allDay = true,
                 .kind = ItemKind::warranty});
    for (const char* t : {"Book the car service", "Sort the photos", "Buy a new kettle", "Fix the shelf"})
      hold(state, {.title = QString::fromUtf8(t)});
    auto lunch = std::make_shared<CalendarEvent>(CalendarEvent{.title = QStringLiteral("Lunch with Sam"),
                                                               .start = dayAt(0, 12, 30),
                                                               .end = dayAt(0, 13, 30),
                                                               .location = QStringLiteral("Café Rosa")});
    auto trip = std::make_shared<CalendarEvent>(CalendarEvent{
        .title = QStringLiteral("Trip to Lisbon"), .start = dayAt(6, 0), .end = dayAt(9, 0), .allDay = true});
    // Both events go into the state's data in one step, while the notes below are saved through
    // the state itself.
    test::seed(state, Collection::events, [&](StateData& d) { d.events << lunch << trip; }, test::quietly);
    state.upsertNote(std::make_shared<Note>(Note{.title = QStringLiteral("Packing list"),
                                                 .body = QStringLiteral("For Lisbon"),
                                                 .checklist = {ChecklistItem{.text = QStringLiteral("Adapter")},
                                                               ChecklistItem{.text = QStringLiteral("Sun cream")}},
                                                 .pinned = true}));
    state.upsertNote(std::make_shared<Note>(Note{.title = QStringLiteral("Gift ideas"),
                                                 .body = QStringLiteral("A good kettle\nBooks")}));
    state.completeReminder(plants);
  }

  // At 09:40 the 08:00 reminder has passed, while the 11:30, 12:30 and 16:00 entries are still to
  // come.
  test::StateFixture f{dayAt(0, 9, 40)};
  AppState& state;
  test::ScriptedPresenter presenter;
  test::FakeOpeners openers;
};

TEST_F(TodayGallery, TheDayAtItsWidthsInBothThemes) {
  fillDay();
  // Two themes at three sizes make six pictures, and the full-length one at width 900 adds one a
  // theme, so eight in all.
  for (const Brightness b : {Brightness::light, Brightness::dark}) {
    const QString tag = b == Brightness::dark ? QStringLiteral("dark") : QStringLiteral("light");
    const Theme t = buildTheme(Settings{}, b);
    applyTheme(*qApp, t);
    // The context holds plain pointers, so the theme must live as long as the pages of this round;
    // it does, as they are built in the inner loop.
    const ViewContext ctx{.state = &state, .presenter = &presenter, .theme = &t};
    for (const QSize size : {QSize(1360, 852), QSize(900, 700), QSize(420, 800)}) {
      // Set again for each size, so every page starts with exactly this one alert. It carries its
      // own title and due time, as fillDay holds no reminder for the bins.
      internals(state).active() = {std::make_shared<ActiveAlert>(ActiveAlert{
          .alert = {.key = QStringLiteral("r:bins"), .fireAt = dayAt(0, 9), .refId = QStringLiteral("bins"),
                    .title = QStringLiteral("Take the bins out"), .due = dayAt(0, 9)}})};
      TodayPage page(PageContext{.view = ctx, .openers = &openers});
      page.resize(size);
      page.show();
      // Handling one event can post others, such as a layout after a show, so a few passes run
      // before the picture is taken.
      for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
      // Jumps the ring's animation to its end; otherwise the picture would catch the ring part
      // way, at a point that depends on the machine's speed.
      QVariantAnimation* ring = page.dayCard()->ring()->animation();
      ring->setCurrentTime(ring->duration());
      // Gives names such as today_dark_1360x852.png, so a later run replaces the same pictures.
      const QString path = kFolder + QStringLiteral("/today_%1_%2x%3.png").arg(tag).arg(size.width()).arg(size.height());
      ASSERT_TRUE(page.grab().save(path)) << path.toStdString();
      if (size.width() != 900) continue;
      // The whole page in one column, down to its last section.
      page.resize(900, page.scroll()->widget()->sizeHint().height());
      // The taller page has to be laid out again before it is grabbed.
      for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
      const QString whole = kFolder + QStringLiteral("/today_%1_900_whole.png").arg(tag);
      ASSERT_TRUE(page.grab().save(whole)) << whole.toStdString();
    }
    internals(state).active().clear();
  }
}

}  // namespace
}  // namespace mp
