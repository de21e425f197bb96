// test-zones: UTC Europe/Berlin America/New_York
#include "core/habits/habits.h"
#include "core/readout/pause_mark.h"
#include "core/sound/sound_engine.h"
#include "core/state/app_state.h"
#include "support/app_state_internals.h"
#include "support/state_fixture.h"

#include "support/qstring_printer.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using namespace mp;
using namespace Qt::StringLiterals;
using test::StateFixture;
using test::quietly;
using test::seed;
using test::internals;

namespace {

// Wednesday 10 June 2026, 14:20 local.
const Time kNarrationStart = Time::fromLocal(2026, 6, 10, 14, 20);

// One call as the desktop's speak hook received it. `asked` tells a summary somebody requested
// from one the timer gave by itself.
struct SpeakCall {
  QString text, source;
  bool asked;
};

// Each test gets a fresh state whose clock stands at 14:20 and moves only when told. Speech lands
// in `spoken` and nothing sounds, so the expectations can compare whole sentences to the letter,
// spacing included.
class Narration : public ::testing::Test {
 protected:
  // The alert document is put in place before load(), which reads what is stored. The chime is off
  // so that narrate() has no pause to wait for, and narrationSkipIfEmpty is on, which the tests
  // for empty unasked summaries rely on.
  Narration() {
    f.putDocument("alertstate", Json{{"fired", Json::object()}});
    f.load();
    state().updateSettings([](Settings& s) {
      s.narrationChime = false;
      s.narrationSkipIfEmpty = true;
    });
    // The hook is a coroutine that ends without suspending, so whoever awaits it goes on at once
    // and a test sees the entry without moving the clock.
    f.desktop.speaker.onSpeak = [this](QString text, QString source, bool asked) -> QCoro::Task<> {
      spoken.push_back({text, source, asked});
      co_return;
    };
  }

  // The state belongs to the fixture `f`; the reference is good for as long as the test object
  // lives.
  AppState& state() { return *f.state; }
  const Settings& settings() { return state().settings(); }
  // Settings and records are put in place as the test needs them; nothing is planned.
  void withSettings(const std::function<void(Settings&)>& change) {
    // updateSettings() would also arm the narration timer once narration is enabled, which the
    // text tests don't want. Tests about arming therefore call updateSettings() directly.
    seed(state(), Collection::settings, [&](StateData& data) { change(*data.settings); }, quietly);
  }
  // The offset moves the calendar date and leaves the wall time alone, so at(8, 0, 1) is 8:00 on
  // 11 June whatever the zone does in between.
  Time at(int hour, int minute, int dayOffset = 0) const {
    return Time::fromLocal(QDate(2026, 6, 10).addDays(dayOffset), QTime(hour, minute));
  }

  // Without a due time the reminder is an undated to-do. The all-day tests pass midnight of the
  // day as the due time.
  ReminderPtr addReminder(const QString& title, std::optional<Time> due, bool allDay = false) {
    auto r = std::make_shared<Reminder>();
    r->title = title;
    r->due = due;
    r->allDay = allDay;
    seed(state(), Collection::reminders, [&](StateData& data) { data.reminders.append(r); }, quietly);
    return r;
  }
  // An all-day event is given as midnight to the midnight after, so at(0, 0) and at(0, 0, 1) cover
  // just today.
  CalendarEventPtr addEvent(const QString& title, Time start, Time end, bool allDay = false) {
    auto e = std::make_shared<CalendarEvent>();
    e->sourceId = u"local"_s;
    e->title = title;
    e->start = start;
    e->end = end;
    e->allDay = allDay;
    seed(state(), Collection::events, [&](StateData& data) { data.events.append(e); }, quietly);
    return e;
  }
  // With no scope given, the one in the settings applies. Note that narrationText() takes the two
  // arguments the other way round.
  QString text(std::optional<NarrationScope> scope = std::nullopt, bool asked = true) {
    return state().narrationText(asked, scope);
  }
  // Runs `narrate` to its end on virtual time (the chime's pause included).
  void narrate(NarrateOptions options) {
    // The task reports its end through this local, so the clock has to be moved far enough before
    // the function returns.
    bool done = false;
    // State, options and flag go in as parameters because they are copied into the coroutine's
    // frame. Captures would live in the lambda object, which is gone at the end of this statement
    // while the task may still be waiting.
    auto task = [](AppState& s, NarrateOptions o, bool* d) -> QCoro::Task<> {
      co_await s.narrate(std::move(o));
      *d = true;
    }(state(), std::move(options), &done);
    // Two seconds are more than the 900 ms between chime and speech. The assertion below leaves
    // only this helper, so the calling test carries on after a failure.
    f.time.advance(seconds(2));
    ASSERT_TRUE(done);
  }
  // Counts the log entries for speech, so a test can tell that a held-back summary left no trace
  // in the history either.
  qsizetype spokeEntries() const {
    return std::count_if(f.state->history().begin(), f.state->history().end(),
                         [](const HistoryEntryPtr& h) { return h->kind == u"spoke"; });
  }

  // Members are built before the constructor body runs, so the clock already stands at 14:20 when
  // load() is called there.
  StateFixture f{kNarrationStart};
  std::vector<SpeakCall> spoken;
};

}  // namespace

// ─── Arming ──────────────────────────────────────────────────────────────────

TEST_F(Narration, ArmsTheNextSlotOnlyWhenEnabledWithAHook) {
  // Narration is off by default, so even an explicit call to arm finds no slot.
  internals(state()).armNarration();
  EXPECT_FALSE(state().nextNarration());
  state().updateSettings([](Settings& s) { s.narrationEnabled = true; });
  EXPECT_EQ(state().nextNarration(), at(15, 0));
  EXPECT_TRUE(internals(state()).narrationTimer().isActive());
  // A changed interval arms anew at once. Slots lie on a fixed grid and aren't counted from now:
  // 14:20 plus 40 minutes would be 15:00, but the next slot is 14:40.
  state().updateSettings([](Settings& s) { s.narrationEvery = 40; });
  EXPECT_EQ(state().nextNarration(), at(14, 40));

  // A desktop that cannot speak gets no summaries.
  StateFixture mute(f.time.now());
  // Ports built with nothing set have no speak hook. Enabling narration then leaves both the next
  // slot and the timer empty.
  AppState& without = mute.load(DesktopPorts{});
  without.updateSettings([](Settings& s) { s.narrationEnabled = true; });
  EXPECT_FALSE(without.nextNarration());
  EXPECT_FALSE(internals(without).narrationTimer().isActive());
}

TEST_F(Narration, TheTimerSpeaksUnaskedAndArmsTheNextSlot) {
  addReminder(u"Dentist"_s, at(15, 30));
  state().updateSettings([](Settings& s) { s.narrationEnabled = true; });
  // Moving the clock to the slot fires the timer and runs the summary, so the reminder at 15:30 is
  // 30 minutes off when the text is made.
  f.time.advanceTo(at(15, 0));
  ASSERT_EQ(spoken.size(), 1u);
  EXPECT_EQ(spoken[0].text, u"It's 3 PM. You have 1 thing left today. Next, Dentist at 3:30 PM, in 30 minutes."_s);
  EXPECT_EQ(spoken[0].source, u"narration"_s);
  EXPECT_FALSE(spoken[0].asked);
  // The history has its newest entry first.
  EXPECT_EQ(state().history().first()->title, u"Scheduled update"_s);
  // The next slot is armed after speaking; with the default interval it is an hour on, not 15:00
  // again.
  EXPECT_EQ(state().nextNarration(), at(16, 0));
}

TEST_F(Narration, PastTheLastSlotTheNextIsTomorrowsFirst) {
  f.time.advanceTo(at(21, 0));
  // Enabled at exactly 21:00, narration doesn't take that moment as a slot and goes on to 8:00 the
  // next morning.
  state().updateSettings([](Settings& s) { s.narrationEnabled = true; });
  EXPECT_EQ(state().nextNarration(), at(8, 0, 1));
}

// ─── Today ───────────────────────────────────────────────────────────────────

TEST_F(Narration, OneThingLeftToday) {
  addReminder(u"Dentist"_s, at(15, 0));
  // On the full hour the minutes are dropped, giving "3 PM". The 24-hour form below says "15
  // hundred" for the same time but keeps "14:20" in digits.
  EXPECT_EQ(text(), u"It's 2:20 PM. You have 1 thing left today. Next, Dentist at 3 PM, in 40 minutes."_s);
  withSettings([&](Settings& s) { s.use24h = true; });
  EXPECT_EQ(text(), u"It's 14:20. You have 1 thing left today. Next, Dentist at 15 hundred, in 40 minutes."_s);
}

TEST_F(Narration, AtMostMaxItemsThenTheRestCounted) {
  // Reminders at 15:00 to 20:00. By default four are named, so R4 and R5 become "2 more", while
  // the opening count still says 6. Only the first one gets its distance from now.
  for (int i = 0; i < 6; ++i) addReminder(u"R%1"_s.arg(i), at(15 + i, 0));
  EXPECT_EQ(text(),
            u"It's 2:20 PM. You have 6 things left today. Next, R0 at 3 PM, in 40 minutes. Then R1 at 4 PM. "
            u"Then R2 at 5 PM. Then R3 at 6 PM. And 2 more."_s);
}

TEST_F(Narration, RunningEventsAreSaidAfterNowAtMostTwo) {
  // jumpClock() takes a difference, here minus ten minutes, as the clock has to go back from 14:20
  // to 14:10.
  f.time.jumpClock(at(14, 10) - now());
  addEvent(u"Meeting"_s, at(14, 0), at(15, 30));
  // A running event isn't counted among the things left, yet it also keeps the "all clear"
  // sentence away.
  EXPECT_EQ(text(), u"It's 2:10 PM. Now: Meeting, until 3:30 PM."_s);
  // With this, Holiday and Meeting three events are running. Two are said, and the latest to
  // start, Meeting, is dropped without a "more". Over has ended, so it goes to the sentence about
  // earlier.
  addEvent(u"Call"_s, at(13, 0), at(14, 30));
  addEvent(u"Holiday"_s, at(0, 0), at(0, 0, 1), true);
  addEvent(u"Over"_s, at(9, 0), at(10, 0));
  // Occurrences come by start: the all-day one first.
  EXPECT_EQ(text(), u"It's 2:10 PM. Now: Holiday, all day; Call, until 2:30 PM.  Earlier today: Over at 9 AM."_s);
}

TEST_F(Narration, AllDayRemindersDueTodayAreNowAndYesterdaysAreNowhere) {
  // Its due time, midnight, has passed by 14:20, but an all-day reminder holds for the whole day
  // and isn't overdue. Yesterday's isn't reported as overdue either, although overdue sentences
  // are on.
  addReminder(u"Pay rent"_s, at(0, 0), true);
  addReminder(u"Old chore"_s, at(0, 0, -1), true);
  EXPECT_EQ(text(), u"It's 2:20 PM. Now: Pay rent, due today."_s);
}

TEST_F(Narration, ItemsOnOtherDaysNameTheDayAndDoneOccurrencesAreLeftOut) {
  // The scope is set here because text() below passes none.
  withSettings([&](Settings& s) { s.narrationScope = NarrationScope::soon; });
  withSettings([&](Settings& s) { s.narrationSoonHours = 12; });
  // From 22:00 the 12 hours reach to 10:00 tomorrow, so 6:15 lies inside, 8 hours and 15 minutes
  // ahead.
  f.time.advanceTo(at(22, 0));
  addReminder(u"Early train"_s, at(6, 15, 1));
  const auto done = addEvent(u"Night shift"_s, at(23, 0), at(23, 30));
  // An occurrence is marked as done by a key made from the event and its start. Night shift at
  // 23:00 is inside the window too, but with its key in the set the count stays at 1.
  internals(state()).alertState().doneOcc.insert(EventOccurrence::of(*done, done->start).key());
  EXPECT_EQ(text(),
            u"It's 10 PM. 1 thing coming up in the next 12 hours. Next, Early train at 6:15 AM tomorrow, "
            u"in 8 hours and 15 minutes."_s);
}

TEST_F(Narration, OverdueSentences) {
  addReminder(u"Call Bob"_s, at(9, 0));
  EXPECT_EQ(text(), u"It's 2:20 PM. One overdue: Call Bob."_s);
  // With two overdue only one is named: the one due earliest, two days ago, although it was added
  // second.
  addReminder(u"Older"_s, at(9, 0, -2));
  EXPECT_EQ(text(), u"It's 2:20 PM. 2 overdue, including Older."_s);
  // Switched off, overdue reminders don't hold back the "all clear" sentence either.
  withSettings([&](Settings& s) { s.narrationOverdue = false; });
  EXPECT_EQ(text(), u"It's 2:20 PM. You're all clear for the rest of today."_s);
}

TEST_F(Narration, AllClearWithEarlierNextUpUndatedAndPinnedNotes) {
  addEvent(u"Standup"_s, at(9, 30), at(9, 45));
  // Two days on is Friday, outside today's scope, so it can only turn up as "Next up".
  addEvent(u"Review"_s, at(10, 0, 2), at(11, 0, 2));
  addReminder(u"Buy stamps"_s, std::nullopt);
  auto note = std::make_shared<Note>();
  // The blanks around the title and the checklist item are there to be trimmed away. Of the
  // checklist, only the item still open is read.
  note->title = u" Trip "_s;
  note->pinned = true;
  note->checklist = {ChecklistItem{.id = u"a"_s, .text = u" Passport "_s, .done = false},
                     ChecklistItem{.id = u"b"_s, .text = u"Tickets"_s, .done = true}};
  seed(state(), Collection::notes, [&](StateData& data) { data.notes.append(note); }, quietly);
  withSettings([&](Settings& s) { s.narrationPinnedNotes = true; });
  // An undated to-do replaces the "all clear" sentence and also changes the order: "Next up" comes
  // before "Earlier today" here and after it in the next expectation.
  EXPECT_EQ(text(),
            u"It's 2:20 PM.  Next up: Review, Friday at 10 AM. Earlier today: Standup at 9:30 AM."
            u" On your to-do list: Buy stamps. Pinned notes: Trip: Passport."_s);

  seed(state(), Collection::reminders, [](StateData& data) { data.reminders.clear(); }, quietly);
  EXPECT_EQ(text(),
            u"It's 2:20 PM. You're all clear for the rest of today. Earlier today: Standup at 9:30 AM."
            u" Next up: Review, Friday at 10 AM. Pinned notes: Trip: Passport."_s);
  // An unasked summary leaves out what happened earlier.
  withSettings([&](Settings& s) { s.narrationSkipIfEmpty = false; });
  // Skipping is off for this one, so an unasked summary has to produce text even on a clear day.
  EXPECT_EQ(text(std::nullopt, false),
            u"It's 2:20 PM. You're all clear for the rest of today. Next up: Review, Friday at 10 AM."
            u" Pinned notes: Trip: Passport."_s);
}

TEST_F(Narration, SeveralUndatedToDos) {
  int later = 0;
  for (const char* t : {"A", "B", "C", "D"}) addReminder(QString::fromLatin1(t), std::nullopt);
  // The four were created at the same virtual moment, so they get times a minute apart, A the
  // oldest and D the newest. C is pinned. That gives C, D, B; A is counted in the 4 but not named.
  seed(state(), Collection::reminders, [&](StateData& data) {
    for (const ReminderPtr& r : data.reminders) r->createdAt = now() + minutes(++later);
    data.reminders[2]->pinned = true;
  }, quietly);
  // Pinned first, then the newest.
  EXPECT_EQ(text(), u"It's 2:20 PM.  You have 4 to-dos with no date, including C, D, B."_s);
}

TEST_F(Narration, NothingToSayUnaskedIsEmpty) {
  // The same free day gives a sentence when asked for and an empty text when not, and an explicit
  // scope makes no difference to that.
  EXPECT_EQ(text(std::nullopt, false), u""_s);
  EXPECT_EQ(text(NarrationScope::week, false), u""_s);
  EXPECT_EQ(text(), u"It's 2:20 PM. You're all clear for the rest of today."_s);
}

TEST_F(Narration, MailSummaryComesLast) {
  addReminder(u"Dentist"_s, at(15, 0));
  // The sentence comes ready-made from the mail port and is added at the end. The port stays set
  // below, where the setting alone keeps it out.
  f.desktop.mail.onSentence = [] { return std::optional<QString>(u"You have 2 unread emails."_s); };
  EXPECT_TRUE(text().endsWith(u"in 40 minutes.  You have 2 unread emails."_s));
  withSettings([&](Settings& s) { s.narrationEmails = false; });
  EXPECT_TRUE(text().endsWith(u"in 40 minutes."_s));
}

// ─── Soon and week ───────────────────────────────────────────────────────────

TEST_F(Narration, SoonSaysItsHours) {
  // Each case pairs a setting with the sentence for an empty window. The number is said as set, 0
  // included, and 1 takes the singular "hour".
  struct Case {
    std::int64_t hours;
    QString empty;
  } cases[] = {
      {1, u"It's 2:20 PM. Nothing coming up in the next 1 hour."_s},
      {3, u"It's 2:20 PM. Nothing coming up in the next 3 hours."_s},
      {0, u"It's 2:20 PM. Nothing coming up in the next 0 hours."_s},
  };
  for (const Case& c : cases) {
    withSettings([&](Settings& s) { s.narrationSoonHours = c.hours; });
    EXPECT_EQ(text(NarrationScope::soon), c.empty);
  }
  // With 0 the window is still one hour.
  addReminder(u"Tea"_s, at(15, 10));
  // The window runs from 14:20 to 15:20, so Tea at 15:10 is in and Later at 18:00 is not, while
  // the sentence still says 0 hours.
  EXPECT_EQ(text(NarrationScope::soon),
            u"It's 2:20 PM. 1 thing coming up in the next 0 hours. Next, Tea at 3:10 PM, in 50 minutes."_s);
  addReminder(u"Later"_s, at(18, 0));
  EXPECT_EQ(text(NarrationScope::soon),
            u"It's 2:20 PM. 1 thing coming up in the next 0 hours. Next, Tea at 3:10 PM, in 50 minutes."_s);
  withSettings([&](Settings& s) { s.narrationSoonHours = 1; });
  // Tea was added first, so removing the first reminder leaves Later. Being outside the window, it
  // isn't counted, but it is offered as "Next up".
  seed(state(), Collection::reminders, [](StateData& data) { data.reminders.removeFirst(); }, quietly);
  EXPECT_EQ(text(NarrationScope::soon), u"It's 2:20 PM. Nothing coming up in the next 1 hour. Next up: Later, today at 6 PM."_s);
}

TEST_F(Narration, WeekSkipsEmptyDays) {
  // Wednesday today; Friday and the next Monday.
  addReminder(u"Gym"_s, at(18, 0, 2));
  // Monday holds Dinner, Taxes and Call, and with Gym on Friday that makes 4. The day starts with
  // Call at 9:00: the timed thing is named even though the all-day Taxes is stored with midnight.
  addEvent(u"Dinner"_s, at(19, 0, 5), at(21, 0, 5));
  addReminder(u"Taxes"_s, at(0, 0, 5), true);
  addReminder(u"Call"_s, at(9, 0, 5));
  EXPECT_EQ(text(NarrationScope::week),
            u"It's 2:20 PM. This week you have 4 things coming up. Friday: Gym at 6 PM. "
            u"Monday: 3 things, starting with Call at 9 AM, plus 2 more."_s);
}

TEST_F(Narration, WeekFirstThingsAndToday) {
  // A day with a single all-day item names it after all, as "due that day" for a reminder and "all
  // day" for an event.
  addReminder(u"Bins"_s, at(0, 0, 1), true);
  addEvent(u"Fair"_s, at(0, 0, 3), at(0, 0, 4), true);
  addReminder(u"Later"_s, at(17, 0));
  // Overdue since 9:00 today, so it gets its own sentence and is left out of the 3 things coming
  // up.
  addReminder(u"Late"_s, at(9, 0));
  EXPECT_EQ(text(NarrationScope::week),
            u"It's 2:20 PM. This week you have 3 things coming up. Today: Later at 5 PM. Tomorrow: Bins, due that day. "
            u"Saturday: Fair, all day. One overdue: Late."_s);
  // narrationMaxItems doesn't shorten the week; the text stays the same.
  withSettings([&](Settings& s) { s.narrationMaxItems = 1; });
  EXPECT_EQ(text(NarrationScope::week),
            u"It's 2:20 PM. This week you have 3 things coming up. Today: Later at 5 PM. Tomorrow: Bins, due that day. "
            u"Saturday: Fair, all day. One overdue: Late."_s);
  // Both collections are emptied in one step, the overdue reminder with them, as it would still be
  // mentioned.
  seed(state(), Collection::reminders | Collection::events, [](StateData& data) {
    data.reminders.clear();
    data.events.clear();
  }, quietly);
  EXPECT_EQ(text(NarrationScope::week), u"It's 2:20 PM. Your week ahead is clear."_s);
}

// ─── Briefing ────────────────────────────────────────────────────────────────

TEST_F(Narration, BriefingCountsRemindersWithOverdueAndEvents) {
  addReminder(u"Dentist"_s, at(15, 0));
  EXPECT_EQ(state().briefingText(at(0, 0)), u"1 reminder and 0 events today"_s);
  // A reminder from yesterday that is still open counts in today's briefing. Event A was over by
  // 10:00 and counts all the same.
  addReminder(u"Late"_s, at(9, 0, -1));
  addEvent(u"A"_s, at(9, 0), at(10, 0));
  EXPECT_EQ(state().briefingText(at(0, 0)), u"2 reminders and 1 event today"_s);
  addEvent(u"B"_s, at(11, 0), at(12, 0));
  EXPECT_EQ(state().briefingText(at(0, 0)), u"2 reminders and 2 events today"_s);
}

// ─── narrate ─────────────────────────────────────────────────────────────────

TEST_F(Narration, RequestedSummaryIsLoggedAndSpokenAsAsked) {
  addReminder(u"Dentist"_s, at(15, 0));
  // The mark asks the voice for a pause. It has to reach the speaker unchanged, while the log
  // entry shows a space in its place.
  const QString sep(kPauseMark);
  f.desktop.mail.onSentence = [sep] { return std::optional<QString>(u"Mail from Anna."_s + sep + u"Hi."_s); };
  narrate({.scheduled = false, .scope = NarrationScope::today});
  ASSERT_EQ(spoken.size(), 1u);
  EXPECT_TRUE(spoken[0].asked);
  EXPECT_EQ(spoken[0].text, u"It's 2:20 PM. You have 1 thing left today. Next, Dentist at 3 PM, in 40 minutes.  "
                            u"Mail from Anna."_s + sep + u"Hi."_s);
  const HistoryEntry& entry = *state().history().first();
  EXPECT_EQ(entry.kind, u"spoke"_s);
  EXPECT_EQ(entry.title, u"Today"_s);
  EXPECT_EQ(entry.detail, u"It's 2:20 PM. You have 1 thing left today. Next, Dentist at 3 PM, in 40 minutes.  "
                          u"Mail from Anna. Hi."_s);
  // The entry points to no reminder or event, as a summary isn't about a single record.
  EXPECT_FALSE(entry.ref);
  // The habit learner hears of summaries given on request only.
  ASSERT_EQ(state().habits->data().spoken.size(), 1u);
  EXPECT_EQ(state().habits->data().spoken[0].src, u"narration"_s);
  EXPECT_TRUE(state().habits->data().spoken[0].asked);
  // The scheduled one is spoken as well, but the learner's list stays at one.
  narrate({.scheduled = true, .scope = std::nullopt});
  EXPECT_EQ(spoken.size(), 2u);
  EXPECT_EQ(state().habits->data().spoken.size(), 1u);
}

TEST_F(Narration, LogTitlesFollowTheScope) {
  // The day is empty, so with skipping on the scheduled summary would be neither spoken nor
  // logged.
  withSettings([&](Settings& s) { s.narrationSkipIfEmpty = false; });
  narrate({.scheduled = false, .scope = NarrationScope::soon});
  narrate({.scheduled = false, .scope = NarrationScope::week});
  narrate({.scheduled = true, .scope = std::nullopt});
  ASSERT_EQ(spoken.size(), 3u);
  // Newest first: index 2 is the summary asked for first. A scheduled one gets its own title
  // whatever its scope.
  EXPECT_EQ(state().history()[2]->title, u"What's coming up"_s);
  EXPECT_EQ(state().history()[1]->title, u"This week"_s);
  EXPECT_EQ(state().history()[0]->title, u"Scheduled update"_s);
}

TEST_F(Narration, ScheduledGates) {
  // There has to be something to say, or the silence below could come from an empty summary
  // instead of the gate under test.
  addReminder(u"Dentist"_s, at(15, 0));
  const NarrateOptions scheduled{.scheduled = true, .scope = std::nullopt};

  // Quiet hours are kept in minutes of the day: 840 to 900, and 14:20 is 860. They hold back the
  // scheduled summary but not the one asked for. Each gate is opened again before the next is
  // tried.
  withSettings([&](Settings& s) { s.quietHoursEnabled = true; });
  withSettings([&](Settings& s) { s.quietStart = 14 * 60; });
  withSettings([&](Settings& s) { s.quietEnd = 15 * 60; });
  narrate(scheduled);
  EXPECT_TRUE(spoken.empty());
  narrate({.scheduled = false, .scope = std::nullopt});
  EXPECT_EQ(spoken.size(), 1u);
  withSettings([&](Settings& s) { s.quietHoursEnabled = false; });

  // With `asked` only the scheduled summary is held back; with `off` even a requested one stays
  // silent.
  withSettings([&](Settings& s) { s.voiceHere = VoiceHere::asked; });
  narrate(scheduled);
  EXPECT_EQ(spoken.size(), 1u);
  withSettings([&](Settings& s) { s.voiceHere = VoiceHere::off; });
  narrate({.scheduled = false, .scope = std::nullopt});
  EXPECT_EQ(spoken.size(), 1u);
  withSettings([&](Settings& s) { s.voiceHere = VoiceHere::all; });

  // A sound that is still playing holds back a scheduled summary, so the bell has to be stopped
  // before the next gate.
  state().sound().play(u"bell"_s, 30, 1.0);
  narrate(scheduled);
  EXPECT_EQ(spoken.size(), 1u);
  state().sound().stop();

  f.desktop.fullScreen.onTest = []() -> QCoro::Task<bool> { co_return true; };
  narrate(scheduled);
  EXPECT_EQ(spoken.size(), 1u);
  // With game detection off the full-screen answer, still true here, no longer matters.
  withSettings([&](Settings& s) { s.gameDetect = false; });
  narrate(scheduled);
  EXPECT_EQ(spoken.size(), 2u);
  withSettings([&](Settings& s) { s.gameDetect = true; });
  // The co_return after the throw makes this lambda a coroutine, so the exception is kept in the
  // task and comes out where narrate() awaits it. A failed test counts as no full screen, and the
  // summary is spoken.
  f.desktop.fullScreen.onTest = []() -> QCoro::Task<bool> {
    throw std::runtime_error("no display");
    co_return true;
  };
  narrate(scheduled);
  EXPECT_EQ(spoken.size(), 3u);
  // Three were spoken and three logged: a summary held back by a gate leaves no entry.
  EXPECT_EQ(spokeEntries(), 3);
}

TEST_F(Narration, AnEmptyScheduledSummaryIsNeitherLoggedNorSpoken) {
  narrate({.scheduled = true, .scope = std::nullopt});
  EXPECT_TRUE(spoken.empty());
  EXPECT_EQ(spokeEntries(), 0);
  narrate({.scheduled = false, .scope = std::nullopt});
  ASSERT_EQ(spoken.size(), 1u);
  EXPECT_EQ(spoken[0].text, u"It's 2:20 PM. You're all clear for the rest of today."_s);
}

TEST_F(Narration, ChimeFirstThenThePause) {
  addReminder(u"Dentist"_s, at(15, 0));
  withSettings([&](Settings& s) { s.narrationChime = true; });
  withSettings([&](Settings& s) { s.narrationVolume = 0.8; });
  withSettings([&](Settings& s) { s.masterVolume = 0.5; });
  bool done = false;
  // The narrate() helper would run two seconds at once, so the task is started by hand to look at
  // the moment between chime and speech.
  auto task = [](AppState& s, bool* d) -> QCoro::Task<> {
    co_await s.narrate({.scheduled = false, .scope = std::nullopt});
    *d = true;
  }(state(), &done);
  auto& player = f.desktop.audio.fake(SoundEngine::kPlayerId);
  // No time has passed yet, so the chime was started before the first wait.
  ASSERT_EQ(player.callsOf(test::FakeAudioPlayer::Op::Play).size(), 1u);
  EXPECT_TRUE(player.source().contains(u"chime"_s));
  // The narration volume is scaled by both the fixed factor and the master volume: 0.8 * 0.35 *
  // 0.5 = 0.14.
  EXPECT_NEAR(player.volume(), 0.8 * 0.35 * 0.5, 1e-9);
  f.time.advance(milliseconds(899));
  EXPECT_TRUE(spoken.empty());
  f.time.advance(milliseconds(1));
  EXPECT_EQ(spoken.size(), 1u);
  EXPECT_TRUE(done);

  // No chime at master volume 0.
  withSettings([&](Settings& s) { s.masterVolume = 0; });
  // The chime from the first half would otherwise still be among the recorded calls.
  player.clearCalls();
  narrate({.scheduled = false, .scope = std::nullopt});
  EXPECT_TRUE(player.callsOf(test::FakeAudioPlayer::Op::Play).empty());
}

// ─── Reading notes aloud ─────────────────────────────────────────────────────

TEST_F(Narration, ReadNotesAloudSpeaksAndMovesTheMarkForAllAndChanged) {
  auto note = std::make_shared<Note>();
  note->title = u"Trip"_s;
  note->pinned = true;
  seed(state(), Collection::notes, [&](StateData& data) { data.notes.append(note); }, quietly);
  // Returns the number of notes read. The clock isn't moved, so the reading has to finish without
  // waiting; -1 would mean that it didn't.
  const auto read = [this](const QString& choice) {
    qsizetype n = -1;
    auto task = [](AppState& s, QString c, qsizetype* out) -> QCoro::Task<> {
      *out = co_await s.readNotesAloud(std::move(c));
    }(state(), choice, &n);
    return n;
  };

  EXPECT_EQ(read(u"pinned"_s), 1);
  // The mark is a time in milliseconds, 0 before any reading that counts. Pinned notes and a
  // folder are only part of the notes and leave it alone.
  EXPECT_EQ(settings().noteLastReadAll, 0);
  EXPECT_EQ(read(u"folder:Work"_s), 0);
  EXPECT_EQ(settings().noteLastReadAll, 0);
  // With the mark still at 0 the note counts as changed, and the mark moves to now. A minute later
  // the same choice finds nothing newer.
  EXPECT_EQ(read(u"changed"_s), 1);
  EXPECT_EQ(settings().noteLastReadAll, kNarrationStart.ms());
  f.time.advance(minutes(1));
  EXPECT_EQ(read(u"changed"_s), 0);
  EXPECT_EQ(read(u"all"_s), 1);
  EXPECT_EQ(settings().noteLastReadAll, (kNarrationStart + minutes(1)).ms());

  // Five readings, five calls: one that finds no notes still says so. The pause mark stands
  // between the announcement and the note.
  ASSERT_EQ(spoken.size(), 5u);
  const QString sep(kPauseMark);
  EXPECT_EQ(spoken[0].text, u"Your 1 pinned note."_s + sep + u"Trip."_s);
  EXPECT_EQ(spoken[1].text, u"You have no notes yet."_s);
  EXPECT_EQ(spoken[2].text, u"1 note has changed."_s + sep + u"Trip."_s);
  EXPECT_EQ(spoken[3].text, u"No notes have changed since last time."_s);
  EXPECT_EQ(spoken[4].text, u"Reading 1 note."_s + sep + u"Trip."_s);
  for (const SpeakCall& s : spoken) {
    EXPECT_EQ(s.source, u"notes"_s);
    EXPECT_TRUE(s.asked);
  }
}
