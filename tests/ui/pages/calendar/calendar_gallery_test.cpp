// Renders the Calendar page at the widths where its layout changes, the event
// dialog (new, read-only, with an error) and the calendars dialog with synced,
// failing and never-synced calendars, in both palettes, into PNGs under the
// build folder for a person to look at.
#include "core/state/app_state.h"
#include "support/fakes/fake_openers.h"
#include "support/gallery.h"
#include "support/state_items.h"
#include "support/view_fixture.h"
#include "ui/kit/full_window_form.h"
#include "ui/pages/calendar/calendar_page_view.h"
#include "ui/pages/calendar/calendars_dialog_view.h"
#include "ui/pages/calendar/event_dialog_view.h"
#include "ui/theme/theme_style.h"

#include <QApplication>
#include <QPushButton>

#include <gtest/gtest.h>

namespace mp::test {
namespace {

// Fills a state with a month of sample data and saves pictures of the calendar page and its two
// dialogs in both palettes. Each test seeds its data first, then draws inside themes(), which
// supplies the view context for the palette in use. Every picture follows the same path: build and
// show the widget, let the event queue settle, then save it under a name carrying the variant and
// the palette tag. The tests assert nothing about how the pictures look.
class CalendarGallery : public testing::Test {
 protected:
  // The remembered calendar is reached through a static call and so outlives a fixture. Clearing
  // it keeps one test's choice from showing up in the next test's event dialog.
  CalendarGallery() {
    fx.state().updateSettings([](Settings& s) { s.use24h = true; });
    EventDialog::rememberedCalendar().reset();
  }
  // The theme is applied to the whole application, so the default dark one is put back for tests
  // that run later in the same process.
  ~CalendarGallery() override { applyTheme(*qApp, buildTheme(Settings{}, Brightness::dark)); }

  // Appends straight to the state's data through seed(). The returned pointer shares the stored
  // object, so a change made through it also changes what the state holds.
  CalendarSourcePtr addSource(CalendarSource s) {
    auto held = std::make_shared<CalendarSource>(std::move(s));
    seed(fx.state(), Collection::sources, [&](StateData& d) { d.sources.append(held); }, quietly);
    return held;
  }
  // Events belong to the "local" calendar unless a source is named. A named source has to match
  // the id of one added with addSource() to get that calendar's colour.
  void event(const QString& title, Time start, Time end, const QString& source = QStringLiteral("local"),
             bool allDay = false, const QString& location = QString()) {
    auto e = std::make_shared<CalendarEvent>(CalendarEvent{
        .sourceId = source, .title = title, .start = start, .end = end, .allDay = allDay, .location = location});
    seed(fx.state(), Collection::events, [&](StateData& d) { d.events.append(e); }, quietly);
  }

  // A month of a busy person: work and school calendars, a trip, reminders and notes.
  void fillMonth() {
    addSource({.id = QStringLiteral("work"), .name = QStringLiteral("Work"), .url = QStringLiteral("https://example.org/w.ics"),
               .color = 0xFFFFB547, .lastSync = dayAt(0, 8, 40)});
    addSource({.id = QStringLiteral("school"), .name = QStringLiteral("School"),
               .url = QStringLiteral("https://example.org/s.ics"), .color = 0xFF3DD68C, .lastSync = dayAt(0, 7)});
    // Covers 45 days, from 15 before today to 29 after, so the page has entries on both sides of
    // today.
    for (int d = -15; d < 30; ++d) {
      const QDate date = dayAt(d, 0).date();
      // Qt numbers the days from Monday as 1 to Sunday as 7, so this skips weekends.
      if (date.dayOfWeek() >= 6) continue;
      event(QStringLiteral("Stand-up"), dayAt(d, 9, 30), dayAt(d, 9, 45), QStringLiteral("work"));
      if (d % 3 == 0) event(QStringLiteral("Design review"), dayAt(d, 14), dayAt(d, 15), QStringLiteral("work"), false,
                            QStringLiteral("Room 4"));
      // The remainder keeps the sign of d in C++: -3 % 4 is -3, not 1. Swimming therefore falls
      // only on later days such as d = 1, 5 and 9.
      if (d % 4 == 1) event(QStringLiteral("Swimming"), dayAt(d, 16), dayAt(d, 17), QStringLiteral("school"));
    }
    event(QStringLiteral("Lunch with Sam"), dayAt(0, 12, 30), dayAt(0, 13, 30), QStringLiteral("local"), false,
          QStringLiteral("Café Rosa"));
    event(QStringLiteral("Dinner at Mum's"), dayAt(0, 19), dayAt(0, 21, 30));
    // The end of an all-day event is exclusive, so the trip covers days 6, 7, 8 and 9 but not day
    // 10.
    event(QStringLiteral("Trip to Lisbon"), dayAt(6, 0), dayAt(10, 0), QStringLiteral("local"), true);
    // Runs past midnight, so it belongs to two dates, day 2 and day 3.
    event(QStringLiteral("Late film"), dayAt(2, 23), dayAt(3, 1));
    // Five slots, together with the trip and that day's Stand-up, make seven events on day 8. That
    // is one more than the six dots a cell shows at width 1200, so the cell also gets a count.
    for (int i = 0; i < 5; ++i) event(QStringLiteral("Slot %1").arg(i), dayAt(8, 9 + i), dayAt(8, 9 + i, 30));
    hold(fx.state(), {.title = QStringLiteral("Call the dentist"), .due = dayAt(0, 16)});
    hold(fx.state(), {.title = QStringLiteral("Water the plants"), .due = dayAt(0, 8), .done = true});
    hold(fx.state(), {.title = QStringLiteral("Pay the rent"), .due = dayAt(14, 9), .color = 0xFFFF6B8B});
    // Created three days ago but changed today, which is enough to put it in today's agenda.
    auto note = std::make_shared<Note>(Note{.title = QStringLiteral("Packing list"),
                                            .body = QStringLiteral("Adapter, sun cream, the blue jacket"),
                                            .createdAt = dayAt(-3, 10),
                                            .updatedAt = dayAt(0, 7, 45)});
    seed(fx.state(), Collection::notes, [&](StateData& d) { d.notes.append(note); }, quietly);
  }

  // Draw callbacks must create their widgets from current inside the call, because theme and
  // current are handed over here to be set for the palette being drawn.
  void themes(const std::function<void(const QString&)>& draw) { inBothPalettes(theme, current, fx.context, draw); }

  ViewFixture fx;
  Theme theme;
  ViewContext current;
  FakeOpeners openers;
};

// Handling one event can post others, such as layout and paint requests, so the queue is emptied
// several times. It does not wait for timers that are not yet due.
void settleGallery() {
  for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
}

TEST_F(CalendarGallery, ThePageAtItsWidths) {
  fillMonth();
  themes([&](const QString& tag) {
    // One width for each layout: 1200 is wide, 800 lies between the limits and 420 is compact.
    for (const int width : {1200, 800, 420}) {
      // A new page for each picture, so nothing carries over from the previous width or palette.
      CalendarPage page(PageContext{.view = current, .openers = &openers});
      page.setAutoFillBackground(true);
      page.resize(width, width == 420 ? 1000 : 760);
      page.show();
      settleGallery();
      saveToGallery(&page, QStringLiteral("calendar_page_%1_%2").arg(width).arg(tag));
    }
  });
}

TEST_F(CalendarGallery, TheEventDialog) {
  fillMonth();
  // Used by the error picture alone, whose event carries this source's id.
  addSource({.id = QStringLiteral("g1"), .name = QStringLiteral("Family"),
             .url = QStringLiteral("http://127.0.0.1:9/calendar/feed/f.ics"), .color = 0xFFB383FF});
  themes([&](const QString& tag) {
    // Opens the dialog in a window of its own, which is destroyed with the dialog's parent link
    // when the call ends. The optional step runs only after the dialog has settled, and a second
    // settling lets its result reach the picture. An empty function skips the step.
    auto shoot = [&](const QString& name, CalendarEventPtr e, bool isNew, const std::function<void(EventDialog*)>& then) {
      QWidget window;
      window.setAutoFillBackground(true);
      window.resize(900, 860);
      window.show();
      EventDialog* d = EventDialog::open(current, &window, std::move(e), isNew);
      settleGallery();
      if (then) then(d);
      settleGallery();
      saveToGallery(&window, QStringLiteral("event_dialog_%1_%2").arg(name, tag));
    };
    shoot(QStringLiteral("new"),
          std::make_shared<CalendarEvent>(CalendarEvent{.start = dayAt(1, 9), .end = dayAt(1, 10)}), true, {});
    // This event goes to the dialog without being stored. Its calendar "school" comes from
    // fillMonth(), which therefore has to run first.
    shoot(QStringLiteral("readonly"),
          std::make_shared<CalendarEvent>(CalendarEvent{.sourceId = QStringLiteral("school"),
                                                        .title = QStringLiteral("Sports day"),
                                                        .start = dayAt(3, 9),
                                                        .end = dayAt(3, 15),
                                                        .location = QStringLiteral("Playing field"),
                                                        .description = QStringLiteral("Bring a water bottle and a hat.\n"
                                                                                      "Parents welcome from 13:00.")}),
          false, {});
    // The last argument presses Save, found by its object name "eventSave". That name has to stay
    // in step with the dialog, since findChild() returns null when nothing matches.
    shoot(QStringLiteral("error"),
          std::make_shared<CalendarEvent>(CalendarEvent{.id = QStringLiteral("g1:uid"),
                                                        .sourceId = QStringLiteral("g1"),
                                                        .title = QStringLiteral("Picnic"),
                                                        .start = dayAt(2, 12),
                                                        .end = dayAt(2, 14)}),
          false, [](EventDialog* d) { d->form()->findChild<QPushButton*>(QStringLiteral("eventSave"))->click(); });
  });
}

TEST_F(CalendarGallery, TheCalendarsDialog) {
  fillMonth();
  // The failing calendar: its last sync was two days ago and it carries an error text.
  addSource({.id = QStringLiteral("broken"), .name = QStringLiteral("Football fixtures"),
             .url = QStringLiteral("https://example.org/f.ics"), .color = 0xFFFF8A4C, .alerts = false,
             .lastSync = dayAt(-2, 10), .lastError = QStringLiteral("HTTP 404")});
  // No lastSync is given, which makes this the calendar that has never synced. It is also switched
  // off.
  addSource({.id = QStringLiteral("fresh"), .name = QStringLiteral("New calendar"),
             .url = QStringLiteral("https://example.org/n.ics"), .color = 0xFF94A3B8, .enabled = false});
  themes([&](const QString& tag) {
    for (const int width : {900, 420}) {
      QWidget window;
      window.setAutoFillBackground(true);
      window.resize(width, 760);
      window.show();
      // The window already has its size and is visible when the dialog opens, so the dialog meets
      // the final width at once.
      CalendarsDialog::open(PageContext{.view = current, .openers = &openers}, &window);
      settleGallery();
      saveToGallery(&window, QStringLiteral("calendars_dialog_%1_%2").arg(width).arg(tag));
    }
  });
}

}  // namespace
}  // namespace mp::test
