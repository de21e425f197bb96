// The event dialog: its working copy's rules as tables, and the dialog over a
// window with local, Google and read-only calendars, on virtual time.
#include "core/state/app_state.h"
#include "support/state_items.h"
#include "support/view_fixture.h"
#include "ui/kit/full_window_form.h"
#include "ui/pages/calendar/event_dialog_view.h"
#include "ui/pages/calendar/google_api_for.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

namespace mp::test {
namespace {

// Tests the event dialog in two layers: first the plain functions that change an event or a draft,
// then the dialog in a shown window. The dialog tests open a form, find its widgets by object
// name, click, run a turn and compare the draft, the state and what the presenter was asked.
// Picker and confirmation answers must be queued before the click that needs them. The calendar
// last saved to is static, so the fixture clears it before and after a test.
const QString kFeed = QStringLiteral("http://127.0.0.1:9/calendar/feed/abc.ics");

// Builds times in local time in 2027, so the expectations do not depend on the zone the tests run
// in.
Time at(int month, int day, int hour, int minute = 0) { return Time::fromLocal(2027, month, day, hour, minute); }

// A case runs its change on a copy of the event and compares both ends. The moveEnd() cases also
// check the returned flag, which is false when the end is refused.
TEST(EventDraftRules, StartEndAndAllDay) {
  struct Case {
    const char* name;
    CalendarEvent before;
    std::function<void(CalendarEvent&)> change;
    Time start;
    Time end;
  };
  // An all-day end is the midnight after the last day: 09:00 to 10:00 on 5 June becomes 5 June
  // 00:00 to 6 June 00:00. The two-day event moves to 27 March on purpose. Where clocks go forward
  // on 28 March 2027, adding 48 hours would end at 01:00 on the 29th, so the length must be kept
  // in days.
  const QList<Case> cases{
      {"moving the start keeps the length", {.start = at(6, 5, 9), .end = at(6, 5, 10)},
       [](CalendarEvent& e) { moveStart(e, at(6, 5, 14)); }, at(6, 5, 14), at(6, 5, 15)},
      {"all day on", {.start = at(6, 5, 9), .end = at(6, 5, 10)}, [](CalendarEvent& e) { setAllDay(e, true); },
       at(6, 5, 0), at(6, 6, 0)},
      {"all day on and off again", {.start = at(6, 5, 9), .end = at(6, 5, 10)},
       [](CalendarEvent& e) {
         // Switching on overwrites the hours, and switching off does not bring 09:00 to 10:00
         // back; the event stays midnight to midnight.
         setAllDay(e, true);
         setAllDay(e, false);
       },
       at(6, 5, 0), at(6, 6, 0)},
      {"a two-day all-day event moved keeps two days", {.start = at(6, 5, 0), .end = at(6, 7, 0), .allDay = true},
       [](CalendarEvent& e) { moveStart(e, at(3, 27, 0)); }, at(3, 27, 0), at(3, 29, 0)},
      {"an end before the start is ignored", {.start = at(6, 5, 9), .end = at(6, 5, 10)},
       [](CalendarEvent& e) { EXPECT_FALSE(moveEnd(e, at(6, 5, 8))); }, at(6, 5, 9), at(6, 5, 10)},
      {"an end at the start is ignored", {.start = at(6, 5, 9), .end = at(6, 5, 10)},
       [](CalendarEvent& e) { EXPECT_FALSE(moveEnd(e, at(6, 5, 9))); }, at(6, 5, 9), at(6, 5, 10)},
      {"a later end is taken", {.start = at(6, 5, 9), .end = at(6, 5, 10)},
       [](CalendarEvent& e) { EXPECT_TRUE(moveEnd(e, at(6, 6, 11))); }, at(6, 5, 9), at(6, 6, 11)},
  };
  for (const Case& c : cases) {
    CalendarEvent e = c.before;
    c.change(e);
    EXPECT_EQ(e.start, c.start) << c.name;
    EXPECT_EQ(e.end, c.end) << c.name;
  }
}

TEST(EventDraftRules, TitlesAndReminders) {
  for (const auto& [typed, saved] : {std::pair{"", "Untitled event"}, std::pair{"   ", "Untitled event"},
                                     std::pair{"  Lunch  ", "Lunch"}})
    EXPECT_EQ(savedEventTitle(QString::fromLatin1(typed)), QString::fromLatin1(saved));
  // An all-day event becomes a reminder with a time, due at midnight when the event starts. The
  // location goes into the notes, and the reminder lands in the inbox list.
  const Reminder r = reminderFromEvent({.title = QStringLiteral("Fair"), .start = at(6, 5, 0), .end = at(6, 6, 0),
                                        .allDay = true, .location = QStringLiteral("Park")});
  EXPECT_EQ(r.title, QStringLiteral("Fair"));
  EXPECT_EQ(r.due, at(6, 5, 0));
  EXPECT_FALSE(r.allDay);
  EXPECT_EQ(r.notes, QStringLiteral("Park"));
  EXPECT_EQ(r.listId, QStringLiteral("inbox"));
}

class EventDialogTest : public testing::Test {
 protected:
  EventDialogTest() {
    window.resize(1000, 800);
    window.show();
    EventDialog::rememberedCalendar().reset();
  }
  // Deletes the forms while the window and fx are still whole. findChildren() returns its own
  // list, so deleting during the loop does not disturb it.
  ~EventDialogTest() override {
    for (FullWindowForm* f : window.findChildren<FullWindowForm*>()) delete f;
    EventDialog::rememberedCalendar().reset();
  }
  // Runs a turn after opening, so the form has settled before a test reads it.
  EventDialog* open(CalendarEventPtr e, bool isNew) {
    EventDialog* d = EventDialog::open(fx.context, &window, std::move(e), isNew);
    ViewFixture::nextTurn();
    return d;
  }
  // The address decides how the dialog treats the source: kFeed makes it a Google target, while an
  // ordinary web address is read only. The id doubles as the name, which is why labels read "g1
  // (Google)".
  CalendarSourcePtr addSource(const QString& id, const QString& url, bool enabled = true) {
    auto s = std::make_shared<CalendarSource>(
        CalendarSource{.id = id, .name = id, .kind = CalendarKind::ics, .url = url, .enabled = enabled});
    seed(fx.state(), Collection::sources, [&](StateData& d) { d.sources.append(s); }, quietly);
    return s;
  }
  // Returns null when no event has the title, which the deletion test uses to see that the event
  // is gone.
  CalendarEventPtr stored(const QString& title) const {
    for (const CalendarEventPtr& e : fx.f.state->events())
      if (e->title == title) return e;
    return nullptr;
  }
  static CalendarEventPtr nineToTen() {
    return std::make_shared<CalendarEvent>(CalendarEvent{.start = at(6, 5, 9), .end = at(6, 5, 10)});
  }
  // Searches below the form, and gives null for a part that was not built, which is how the
  // read-only test sees that there is no title field.
  template <class W>
  static W* in(EventDialog* d, const char* name) {
    return d->form()->findChild<W*>(QString::fromLatin1(name));
  }

  ViewFixture fx;
  QWidget window;
};

TEST_F(EventDialogTest, SavingANewLocalEventStoresTheTrimmedCopy) {
  EventDialog* d = open(nineToTen(), true);
  // Saving may delete the form, so it is watched through a QPointer, and the check at the end
  // accepts either a deleted or a closed form.
  QPointer<FullWindowForm> form = d->form();
  EXPECT_EQ(d->snapshot().heading, QStringLiteral("New event"));
  // With the local calendar alone there is nothing to choose, so the picker stays hidden.
  EXPECT_FALSE(in<QWidget>(d, "eventCalendar")->isVisible());
  EXPECT_EQ(in<QLabel>(d, "eventAlerts")->text(), QStringLiteral("Alerts for events: 15 min before (change in Settings → Alerts)"));
  in<QLineEdit>(d, "eventTitle")->setText(QStringLiteral("  Lunch  "));
  in<QPlainTextEdit>(d, "eventDescription")->setPlainText(QStringLiteral("  two\nlines  "));
  in<QPushButton>(d, "eventSave")->click();
  ViewFixture::nextTurn();
  const CalendarEventPtr e = stored(QStringLiteral("Lunch"));
  ASSERT_TRUE(e);
  // Trimming applies to the title; the description keeps its outer spaces and its line break.
  EXPECT_EQ(e->description, QStringLiteral("  two\nlines  "));
  EXPECT_EQ(e->sourceId, QStringLiteral("local"));
  EXPECT_EQ(e->start, at(6, 5, 9));
  EXPECT_TRUE(!form || form->isClosed());
  EXPECT_EQ(EventDialog::rememberedCalendar(), QStringLiteral("local"));
}

TEST_F(EventDialogTest, PickingTheStartMovesTheEndAndACancelledTimeKeepsTheTimeOfDay) {
  EventDialog* d = open(nineToTen(), true);
  // The start button asks for a date and then for a time, and the answers are used in that order.
  fx.presenter.answer(QDate(2027, 6, 5));
  fx.presenter.answer(QTime(14, 0));
  in<QPushButton>(d, "eventStart")->click();
  ViewFixture::nextTurn();
  EXPECT_EQ(d->draft().copy.start, at(6, 5, 14));
  // The one-hour length is kept: 09:00 to 10:00 becomes 14:00 to 15:00.
  EXPECT_EQ(d->draft().copy.end, at(6, 5, 15));
  fx.presenter.answer(QDate(2027, 6, 8));
  // The date is picked but the time is dismissed, so the new day is taken with the old time: 8
  // June at 14:00.
  fx.presenter.dismiss();
  in<QPushButton>(d, "eventStart")->click();
  ViewFixture::nextTurn();
  EXPECT_EQ(d->draft().copy.start, at(6, 8, 14));
  // An end before the start changes nothing.
  fx.presenter.answer(QDate(2027, 6, 1));
  fx.presenter.answer(QTime(9, 0));
  in<QPushButton>(d, "eventEnd")->click();
  ViewFixture::nextTurn();
  // The picked end, 1 June 09:00, lies before the start on 8 June at 14:00. The end therefore
  // stays at 15:00, where moving the start had put it.
  EXPECT_EQ(d->draft().copy.end, at(6, 8, 15));
  // No answer is left over, so the end button did ask for both date and time before the result was
  // refused.
  EXPECT_TRUE(fx.presenter.scriptDone());
  // Nothing reaches the state before Save.
  EXPECT_TRUE(fx.state().events().isEmpty());
}

TEST_F(EventDialogTest, AllDayShowsTheSameDayAsStartAndEnd) {
  EventDialog* d = open(nineToTen(), true);
  d->setAllDay(true);
  ViewFixture::nextTurn();
  EXPECT_EQ(d->draft().copy.start, at(6, 5, 0));
  EXPECT_EQ(d->draft().copy.end, at(6, 6, 0));
  // Drops the seven characters of "Start: " to leave the day alone.
  const QString day = in<QPushButton>(d, "eventStart")->text().mid(7);
  // The stored end is 6 June 00:00, but the button names 5 June, the last day the event covers.
  EXPECT_EQ(in<QPushButton>(d, "eventEnd")->text(), QStringLiteral("End: ") + day);
}

TEST_F(EventDialogTest, DeletingALocalEventAsksNothingAndCanBeUndone) {
  auto e = nineToTen();
  e->title = QStringLiteral("Dentist");
  fx.state().upsertEvent(e);
  EventDialog* d = open(e, false);
  // Keeps the snack bar up, so the deletion can be seen before undo is pressed.
  fx.presenter.holdSnackbar();
  in<QPushButton>(d, "eventDelete")->click();
  ViewFixture::nextTurn();
  EXPECT_FALSE(stored(QStringLiteral("Dentist")));
  EXPECT_TRUE(fx.presenter.snackbarShowing());
  // The snack bar is the one thing asked, which shows that no confirmation came first.
  EXPECT_EQ(fx.presenter.asked(), QStringList{QStringLiteral("snackbar: Event deleted")});
  fx.presenter.pressSnackbar();
  ViewFixture::nextTurn();
  const CalendarEventPtr back = stored(QStringLiteral("Dentist"));
  ASSERT_TRUE(back);
  // Undo restores the event under its old id, not as a new event.
  EXPECT_EQ(back->id, e->id);
  EXPECT_EQ(back->start, at(6, 5, 9));
}

TEST_F(EventDialogTest, ALinkedAddressOpensReadOnlyAndMakesAReminder) {
  addSource(QStringLiteral("school"), QStringLiteral("https://example.org/school.ics"));
  auto e = std::make_shared<CalendarEvent>(CalendarEvent{.sourceId = QStringLiteral("school"),
                                                         .title = QStringLiteral("Sports day"),
                                                         .start = at(6, 5, 0),
                                                         .end = at(6, 6, 0),
                                                         .allDay = true,
                                                         .location = QStringLiteral("Field")});
  EventDialog* d = open(e, false);
  EXPECT_TRUE(d->snapshot().readOnly);
  // A read-only event has no title field at all, not one that is disabled.
  EXPECT_FALSE(in<QLineEdit>(d, "eventTitle"));
  in<QPushButton>(d, "eventMakeReminder")->click();
  ViewFixture::nextTurn();
  ReminderPtr made;
  for (const ReminderPtr& r : fx.state().reminders())
    if (r->title == u"Sports day") made = r;
  ASSERT_TRUE(made);
  EXPECT_EQ(made->due, at(6, 5, 0));
  EXPECT_FALSE(made->allDay);
  EXPECT_EQ(made->notes, QStringLiteral("Field"));
}

TEST_F(EventDialogTest, GoogleTargetsWithoutASignInOrAnIdSayWhy) {
  addSource(QStringLiteral("g1"), kFeed);
  // Not signed in: no client at all.
  EXPECT_FALSE(googleApiFor(fx.context.services));
  EventDialog* d = open(nineToTen(), true);
  ASSERT_TRUE(in<QComboBox>(d, "eventCalendar")->isVisible());
  // The local calendar comes first in the picker, and the linked feed follows.
  EXPECT_EQ(in<QComboBox>(d, "eventCalendar")->itemText(0), QStringLiteral("My calendar (Mirel Pindle)"));
  EXPECT_EQ(in<QComboBox>(d, "eventCalendar")->itemText(1), QStringLiteral("g1 (Google)"));
  d->chooseCalendar(QStringLiteral("g1"));
  ViewFixture::nextTurn();
  // A Google target offers no repeat, so the row goes as soon as the calendar is chosen.
  EXPECT_FALSE(in<QWidget>(d, "eventRepeat")->isVisible());
  in<QPushButton>(d, "eventSave")->click();
  ViewFixture::nextTurn();
  EXPECT_EQ(d->error(), QStringLiteral("Sign in first (Settings, Account & sync)."));
  EXPECT_TRUE(in<QLabel>(d, "eventError")->isVisible());
  // The refused save does not fall back to storing the event locally.
  EXPECT_TRUE(fx.state().events().isEmpty());

  // An event of a Google feed whose id holds no Google event id: no request.
  auto e = std::make_shared<CalendarEvent>(CalendarEvent{.id = QStringLiteral("g1:plain-uid"),
                                                         .sourceId = QStringLiteral("g1"),
                                                         .title = QStringLiteral("Standup"),
                                                         .start = at(6, 5, 9),
                                                         .end = at(6, 5, 10)});
  EventDialog* edit = open(e, false);
  // An existing event shows its calendar as a line of text.
  EXPECT_EQ(edit->snapshot().googleRow, QStringLiteral("g1 · Google Calendar"));
  in<QPushButton>(edit, "eventSave")->click();
  ViewFixture::nextTurn();
  EXPECT_EQ(edit->error(),
            QStringLiteral("This event can't be found in Google Calendar. Press Refresh, then try again."));
  // Delete asks first; Cancel keeps it.
  fx.presenter.answer(false);
  in<QPushButton>(edit, "eventDelete")->click();
  ViewFixture::nextTurn();
  // Deleting from a Google calendar asks first, unlike the local deletion, which offers undo
  // instead.
  EXPECT_EQ(fx.presenter.asked().last(), QStringLiteral("confirm: Delete this event?"));
  EXPECT_FALSE(edit->form()->isClosed());
}

TEST_F(EventDialogTest, TheRememberedCalendarLastsWhileItExists) {
  // The source is added disabled, to show that being switched off does not make the dialog forget
  // it.
  const CalendarSourcePtr g = addSource(QStringLiteral("g1"), kFeed, false);
  const auto remembered = std::optional<QString>(QStringLiteral("g1"));
  // Disabled but there: still the target, shown as a line.
  EventDraft kept = EventDraft::of(*nineToTen(), true, remembered, fx.state());
  EXPECT_EQ(kept.cal, QStringLiteral("g1"));
  EXPECT_EQ(eventDialogSnapshot(kept, {.state = &fx.state(), .isNew = true}).googleRow,
            QStringLiteral("g1 · Google Calendar"));
  // The source was appended last, so removeLast() takes away g1 and leaves the local calendar,
  // which the next draft falls back to.
  seed(fx.state(), Collection::sources, [](StateData& d) { d.sources.removeLast(); }, quietly);
  EXPECT_EQ(EventDraft::of(*nineToTen(), true, remembered, fx.state()).cal, QStringLiteral("local"));
  // Only new events take it.
  EXPECT_EQ(EventDraft::of(*nineToTen(), false, remembered, fx.state()).cal, QStringLiteral("local"));
}

TEST_F(EventDialogTest, ChoosingGoogleClearsTheRepeat) {
  addSource(QStringLiteral("g1"), kFeed);
  // Works on the draft alone, without opening a dialog: chooseCalendar() changes it and
  // eventDialogSnapshot() tells what would be shown.
  EventDraft d = EventDraft::of(*nineToTen(), true, std::nullopt, fx.state());
  d.copy.repeat.freq = RepeatFreq::weekly;
  chooseCalendar(d, QStringLiteral("local"), fx.state());
  // Choosing the local calendar keeps the weekly repeat, so the clearing below comes from the
  // Google target and not from choosing as such.
  EXPECT_EQ(d.copy.repeat.freq, RepeatFreq::weekly);
  chooseCalendar(d, QStringLiteral("g1"), fx.state());
  EXPECT_EQ(d.copy.repeat.freq, RepeatFreq::none);
  EXPECT_FALSE(eventDialogSnapshot(d, {.state = &fx.state(), .isNew = true}).repeatShown);
}

}  // namespace
}  // namespace mp::test
