// Renders the desktop widget with each in-place editor open, in both themes at
// 320 × 460 and both font scales, into PNGs under the build folder for a
// person to look at.
#include "core/settings/settings.h"
#include "support/app_state_internals.h"
#include "support/fakes/scripted_presenter.h"
#include "support/gallery.h"
#include "support/state_items.h"
#include "ui/theme/theme_style.h"
#include "ui/widget/widget_actions.h"
#include "ui/widget/widget_view.h"

#include <QApplication>
#include <QScrollArea>

#include <gtest/gtest.h>

#include <functional>

namespace mp {
namespace {

using test::dayAt;
using test::hold;
using test::internals;

// Holds one small day of items for all the pictures. Those whose editor gets opened are kept in
// members, so that a test can reach them by id or start time.
class InlineEditorsGallery : public testing::Test {
 protected:
  // The state lives inside the state fixture and is only referenced here, so f has to be declared
  // before it.
  InlineEditorsGallery() : state(test::loadUnseeded(f)) {
    // Times are a day offset and an hour. The clock stands at 9:00 on day 0, so this one is an
    // hour late, and the permit below, on day -1, is from yesterday.
    hold(state, {.title = QStringLiteral("Water the plants"), .due = dayAt(0, 8)});
    call = hold(state, {.title = QStringLiteral("Call the dentist about the crown"), .due = dayAt(0, 16, 30),
                        .priority = Priority::high});
    hold(state, {.title = QStringLiteral("Renew the parking permit"), .due = dayAt(-1, 17)});
    hold(state, {.title = QStringLiteral("Buy a birthday card for Mia")});
    // One step of three is done, so the picture has both finished and open steps.
    move = hold(state, {.title = QStringLiteral("Move to the new flat"),
                        .due = dayAt(9, 0),
                        .allDay = true,
                        .subtasks = {SubTask{.text = QStringLiteral("Boxes"), .done = true},
                                     SubTask{.text = QStringLiteral("Book the van")},
                                     SubTask{.text = QStringLiteral("Tell the bank")}},
                        .kind = ItemKind::project});
    // Repeats weekly, unlike the lunch below. The two open different forms of the event editor.
    yoga = std::make_shared<CalendarEvent>(CalendarEvent{.title = QStringLiteral("Yoga with Priya"),
                                                         .start = dayAt(0, 18),
                                                         .end = dayAt(0, 19, 15),
                                                         .location = QStringLiteral("Studio 3, Canal Street"),
                                                         .repeat = {.freq = RepeatFreq::weekly}});
    lunch = std::make_shared<CalendarEvent>(
        CalendarEvent{.title = QStringLiteral("Lunch with Tom"), .start = dayAt(0, 12, 30), .end = dayAt(0, 13, 30)});
    test::seed(state, Collection::events, [&](StateData& d) { d.events << yoga << lunch; }, test::quietly);
    // Several lines with an empty one between them, so the picture shows how the editor handles
    // breaks and wrapping.
    code = std::make_shared<Note>(Note{
        .title = QStringLiteral("Door code"),
        .body = QStringLiteral("4711 at the front, then the second door on the left;\nthe key is under the blue pot "
                               "by the stairs.\n\nBins go out on Thursday evening."),
        .pinned = true});
    test::seed(state, Collection::notes, [&](StateData& d) { d.notes << code; }, test::quietly);
  }
  // Themes are applied to the whole application, so the last one has to be taken off again for
  // later tests.
  ~InlineEditorsGallery() override { qApp->setStyleSheet(QString()); }

  // Makes four pictures for each call, two themes at two font scales, each with a new view. The
  // callback opens the editor once the view has been shown.
  void render(const QString& name, const std::function<void(WidgetView&)>& open) {
    for (const Brightness b : {Brightness::light, Brightness::dark}) {
      const Theme t = buildTheme(Settings{}, b);
      applyTheme(*qApp, t);
      for (const double scale : {1.0, 1.5}) {
        // Set before the view is built, so it has the right scale from its first layout.
        state.updateSettings([scale](Settings& s) { s.widgetFontScale = scale; });
        // The view keeps pointers to the theme and the presenter. Both are declared outside this
        // loop and so outlive it.
        WidgetView view({.state = &state, .presenter = &presenter, .theme = &t});
        view.resize(320, 460);
        view.show();
        // Several rounds, because handling one event can post another, such as a layout after a
        // resize. The items should be in place before an editor opens among them.
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        open(view);
        for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
        // The editor in sight, as the card scrolls to it when it takes the focus.
        for (QWidget* w : view.findChildren<QWidget*>())
          if (w->objectName().startsWith(QStringLiteral("edit-"))) view.agenda()->ensureWidgetVisible(w, 0, 8);
        // Lets the scrolling take effect before the picture is taken.
        for (int i = 0; i < 2; ++i) QCoreApplication::processEvents();
        // The name carries all that varies, such as inline_note_dark_s1.5, so no picture
        // overwrites another.
        test::saveToGallery(&view, QStringLiteral("inline_%1_%2_s%3")
                                       .arg(name, b == Brightness::dark ? QStringLiteral("dark") : QStringLiteral("light"),
                                            scale == 1.0 ? QStringLiteral("1") : QStringLiteral("1.5")));
      }
    }
  }

  // Fixes the clock at 9:00 on day 0, so that late and coming items look the same on every run.
  test::StateFixture f{dayAt(0, 9)};
  AppState& state;
  test::ScriptedPresenter presenter;
  ReminderPtr call;
  ReminderPtr move;
  CalendarEventPtr yoga;
  CalendarEventPtr lunch;
  NotePtr code;
};

TEST_F(InlineEditorsGallery, AReminder) {
  render(QStringLiteral("reminder"), [this](WidgetView& v) { v.actions()->edit(call->id); });
}

TEST_F(InlineEditorsGallery, AProjectWithSteps) {
  render(QStringLiteral("project"), [this](WidgetView& v) { v.actions()->edit(move->id); });
}

TEST_F(InlineEditorsGallery, AnEventAndARepeatingOne) {
  render(QStringLiteral("event"), [this](WidgetView& v) {
    v.actions()->editEvent(EventOccurrence::of(*lunch, lunch->start), {});
  });
  // Needs a name of its own, or its pictures would replace the four just made.
  render(QStringLiteral("event_repeating"), [this](WidgetView& v) {
    v.actions()->editEvent(EventOccurrence::of(*yoga, yoga->start), {});
  });
}

TEST_F(InlineEditorsGallery, ANote) {
  render(QStringLiteral("note"), [this](WidgetView& v) { v.actions()->editNote(code->id); });
}

}  // namespace
}  // namespace mp
