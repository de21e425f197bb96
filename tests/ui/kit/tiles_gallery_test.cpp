// Renders the shared list tiles, the quick-add bar and the alert cards in both
// themes into PNGs under the build folder, for a person to look at.
#include "core/settings/settings.h"
#include "support/app_state_internals.h"
#include "support/fakes/fake_clipboard.h"
#include "support/fakes/scripted_presenter.h"
#include "support/state_items.h"
#include "ui/kit/alert_card.h"
#include "ui/kit/event_tile.h"
#include "ui/kit/move_all_button.h"
#include "ui/kit/quick_add_bar.h"
#include "ui/kit/reminder_tile.h"
#include "ui/kit/section_label.h"
#include "ui/theme/theme_style.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace mp {
namespace {

using test::dayAt;
using test::internals;

// Builds three windows of kit widgets for each theme and grabs each window into a PNG; the one
// assertion is that the file could be written. The fixture keeps a single app state for both
// themes, so the sample reminders are added once while the widgets are built anew for each theme.
// A window goes through a fixed order: window() makes it, the test fills its column, fit() shows
// and sizes it, and save() grabs it.
const QString kTilesFolder = QStringLiteral(MP_TEST_BINARY_DIR "/gallery");

// ASSERT_TRUE returns from this function and not from the test that called it, so a failed write
// marks the test as failed while the later pictures are still drawn. The .png suffix is what tells
// Qt which format to write.
void save(QWidget* w, const QString& name) {
  const QString path = kTilesFolder + QLatin1Char('/') + name + QStringLiteral(".png");
  ASSERT_TRUE(w->grab().save(path)) << path.toStdString();
}

// The caller owns the result, as it has no parent. The height of 100 is a placeholder that fit()
// replaces; the width is kept, because the height of wrapped text is worked out from it.
QWidget* window(int width) {
  auto* w = new QWidget;
  w->setAutoFillBackground(true);
  w->resize(width, 100);
  auto* column = new QVBoxLayout(w);
  column->setContentsMargins(16, 8, 16, 16);
  column->setSpacing(6);
  return w;
}

// Shows the window before measuring, so that its children are polished and laid out when the
// height is asked for. A layout in which nothing wraps answers -1 to heightForWidth(), and then
// the size hint gives the height. The second round of events lets the resize reach the children
// before a grab.
void fit(QWidget* w) {
  w->show();
  QCoreApplication::processEvents();
  w->resize(w->width(), w->layout()->heightForWidth(w->width()) > 0 ? w->layout()->heightForWidth(w->width())
                                                                   : w->sizeHint().height());
  QCoreApplication::processEvents();
}

class TilesGallery : public testing::Test {
 protected:
  // The state is reached through f, so f has to be declared above it: members are built in the
  // order of declaration, whatever this list says. Turning on the 24-hour clock fixes how times
  // are written in the pictures.
  TilesGallery() : state(test::loadUnseeded(f)) {
    state.updateSettings([](Settings& s) { s.use24h = true; });
    QDir().mkpath(kTilesFolder);
  }
  // Returns the same pointer that went into the state, so a tile built from it shows the item the
  // state was given.
  ReminderPtr add(Reminder r) {
    auto held = std::make_shared<Reminder>(std::move(r));
    state.upsertReminder(held);
    return held;
  }
  // Makes an alert by hand instead of letting the state raise one, so the nag count and the missed
  // flag can be set without any time passing.
  ActiveAlertPtr alert(PlannedAlert a, AlertIntensity intensity, int nags = 0, bool missed = false) {
    return std::make_shared<ActiveAlert>(
        ActiveAlert{.alert = std::move(a), .profile = {.intensity = intensity}, .missed = missed, .nags = nags});
  }

  // Day 0 at 14:30 is the moment the sample dates are laid around.
  test::StateFixture f{dayAt(0, 14, 30)};
  AppState& state;
  test::ScriptedPresenter presenter;
  test::FakeClipboard clipboard;
};

TEST_F(TilesGallery, TilesAndAlertCardsInBothThemes) {
  // The samples differ in what a tile has to show: an urgent item due at 08:00, a project with two
  // of five subtasks done, a daily routine, an all-day bill, a follow-up without a date and a
  // finished item. Positions 0 and 2 are used again below for the compact tiles, so a new sample
  // belongs at the end.
  const QList<ReminderPtr> reminders{
      add({.title = QStringLiteral("Call the dentist about the crown"), .due = dayAt(0, 8), .priority = Priority::urgent}),
      add({.title = QStringLiteral("Move house"), .due = dayAt(1, 18), .listId = QStringLiteral("projects"),
           .subtasks = {{.text = QStringLiteral("a"), .done = true}, {.text = QStringLiteral("b"), .done = true},
                        {.text = QStringLiteral("c")}, {.text = QStringLiteral("d")}, {.text = QStringLiteral("e")}},
           .kind = ItemKind::project}),
      add({.title = QStringLiteral("Morning stretch"), .due = dayAt(1, 7), .subtasks = {{.text = QStringLiteral("a")}},
           .repeat = {.freq = RepeatFreq::daily}, .profileId = QStringLiteral("p_loud"), .kind = ItemKind::routine}),
      add({.title = QStringLiteral("Electricity"), .due = dayAt(3, 0), .allDay = true, .priority = Priority::high,
           .kind = ItemKind::bill,
           .meta = {{QStringLiteral("company"), QStringLiteral("Power Co")}, {QStringLiteral("amount"), QStringLiteral("42.50")}}}),
      add({.title = QStringLiteral("Ann about the offer"), .kind = ItemKind::followup,
           .meta = {{QStringLiteral("channel"), QStringLiteral("email")}, {QStringLiteral("person"), QStringLiteral("Ann")}}}),
      add({.title = QStringLiteral("Buy stamps"), .done = true}),
  };
  // Standup runs from 14:00 to 15:00 and so is under way at 14:30, while lunch ended at 13:00; the
  // two tiles show a current and a past event.
  CalendarEvent standup{.title = QStringLiteral("Standup"), .start = dayAt(0, 14), .end = dayAt(0, 15),
                        .location = QStringLiteral("Room 4")};
  CalendarEvent lunch{.title = QStringLiteral("Lunch with Sam"), .start = dayAt(0, 12), .end = dayAt(0, 13)};

  for (const Brightness b : {Brightness::light, Brightness::dark}) {
    const QString tag = b == Brightness::dark ? QStringLiteral("dark") : QStringLiteral("light");
    const Theme t = buildTheme(Settings{}, b);
    applyTheme(*qApp, t);
    // The context points at t, which lives for one pass of the loop. The windows are declared
    // after it, so they are destroyed before it.
    ViewContext ctx{.state = &state, .presenter = &presenter, .theme = &t};
    ctx.services.clipboard = &clipboard;

    std::unique_ptr<QWidget> tiles(window(440));
    // The cast holds because window() gives its widget a QVBoxLayout.
    auto* column = static_cast<QVBoxLayout*>(tiles->layout());
    auto* bar = new QuickAddBar(ctx, {.onMore = [](const Reminder&) {}});
    // Fills the field without pressing return, so the bar is drawn with text in it and nothing is
    // submitted.
    bar->field()->setText(QStringLiteral("Pay rent friday 9am !!"));
    column->addWidget(bar);
    column->addWidget(new SectionLabel(t, QStringLiteral("Today"), moveAllButton(ctx, tiles.get(), reminders)));
    for (const ReminderPtr& r : reminders) column->addWidget(new ReminderTile(ctx, r));
    column->addWidget(new SectionLabel(t, QStringLiteral("Widget form")));
    column->addWidget(new ReminderTile(ctx, reminders[0], {.compact = true}));
    column->addWidget(new ReminderTile(ctx, reminders[2], {.compact = true}));
    column->addWidget(new SectionLabel(t, QStringLiteral("Calendar")));
    column->addWidget(new EventTile(ctx, EventOccurrence::of(standup, standup.start)));
    column->addWidget(new EventTile(ctx, EventOccurrence::of(lunch, lunch.start)));
    column->addWidget(new EmptyHint(t, QStringLiteral("inbox"), QStringLiteral("Nothing else today"),
                                    QStringLiteral("Add a reminder above, or say it to the assistant.")),
                      0, Qt::AlignHCenter);
    fit(tiles.get());
    save(tiles.get(), tag + QStringLiteral("_tiles"));

    std::unique_ptr<QWidget> cards(window(440));
    column = static_cast<QVBoxLayout*>(cards->layout());
    column->setSpacing(12);
    // Due at 14:40 with an offset of 10 minutes, which puts the alert itself at 14:30; the 2 is
    // its nag count.
    auto* normal = new AlertCard(ctx, alert({.refId = QStringLiteral("x"), .title = QStringLiteral("Take the bins out"),
                                             .subtitle = QStringLiteral("Blue bin this week"), .due = dayAt(0, 14, 40),
                                             .offsetMinutes = 10},
                                            AlertIntensity::standard, 2));
    auto* violent = new AlertCard(ctx, alert({.refId = QStringLiteral("y"), .title = QStringLiteral("Leave for the airport"),
                                              .subtitle = QStringLiteral("Flight at 17:10"), .due = dayAt(0, 14, 30)},
                                             AlertIntensity::violent));
    // Due at 11:00, three and a half hours before 14:30, with the missed flag passed in as the
    // last argument.
    auto* missed = new AlertCard(ctx, alert({.refId = QStringLiteral("z"), .title = QStringLiteral("Water the plants"),
                                             .due = dayAt(0, 11)},
                                            AlertIntensity::loud, 0, true));
    auto* phone = new AlertCard(ctx, alert({.kind = AlertKind::briefing, .refId = QStringLiteral("phone1"),
                                            .title = QStringLiteral("Bank: sign-in"),
                                            .subtitle = QStringLiteral("Your verification code is 482913. It expires in 10 minutes.")},
                                           AlertIntensity::gentle));
    column->addWidget(normal);
    column->addWidget(violent);
    column->addWidget(missed);
    column->addWidget(phone);
    // Two blank alerts stand in the active list just while the dismiss-all widget is built. The
    // list is emptied straight after, so the pass for the next theme starts without them.
    internals(state).active() = {alert({}, AlertIntensity::standard), alert({}, AlertIntensity::standard)};
    column->addWidget(new DismissAllAlerts(ctx));
    internals(state).active().clear();
    fit(cards.get());
    // Set after fit(), so that none of its event rounds run between choosing the pulse and taking
    // the picture.
    violent->setPulse(1);
    save(cards.get(), tag + QStringLiteral("_alert_cards"));

    std::unique_ptr<QWidget> big(window(640));
    auto* large = new AlertCard(ctx, alert({.refId = QStringLiteral("y"), .title = QStringLiteral("Leave for the airport"),
                                            .subtitle = QStringLiteral("Flight at 17:10 from gate B22"),
                                            .due = dayAt(0, 14, 30)},
                                           AlertIntensity::loud),
                                true);
    big->layout()->addWidget(large);
    fit(big.get());
    large->setPulse(1);
    save(big.get(), tag + QStringLiteral("_alert_card_large"));
  }
  // The theme was applied to the whole application, so without this its style sheet would carry
  // over to later tests in the same process.
  qApp->setStyleSheet(QString());
}

}  // namespace
}  // namespace mp
