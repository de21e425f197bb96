// test-zones: UTC Europe/Berlin
#include "core/state/app_state.h"
#include "support/app_state_internals.h"
#include "support/state_fixture.h"
#include "support/state_items.h"

#include <gtest/gtest.h>

#include <functional>

using namespace mp;
using mp::test::internals;
using test::StateFixture;
using test::quietly;
using test::seed;

namespace {

// A loaded state without the first-start welcome items: the "local" calendar,
// the built-in lists and profiles.
struct Logged {
  QString kind, title, detail;
  // A missing reference and an empty one are different values: the calendar source entries expect
  // nullopt, while note and event entries carry the record's id.
  std::optional<QString> ref;
  bool operator==(const Logged&) const = default;
};

// GoogleTest finds this through the argument's type and uses it in failure messages; without it a
// mismatch would be printed as raw bytes. A missing ref shows as "-", so it can be told from an
// empty string.
void PrintTo(const Logged& l, std::ostream* os) {
  *os << qPrintable(l.kind) << " | " << qPrintable(l.title) << " | " << qPrintable(l.detail) << " | "
      << (l.ref ? qPrintable(*l.ref) : "-");
}

// The entries logged since `before` entries existed, oldest first.
std::vector<Logged> loggedSince(const AppState& s, qsizetype before) {
  std::vector<Logged> out;
  // History keeps its newest entry at index 0, so the oldest new one sits at size - before - 1.
  // With 3 entries before and 5 now, the loop visits index 1 and then 0. With nothing new it
  // starts at -1 and doesn't run, which needs a signed index. The count holds as long as no old
  // entry is dropped in between.
  for (qsizetype i = s.history().size() - before - 1; i >= 0; --i) {
    const HistoryEntryPtr& e = s.history()[i];
    out.push_back({e->kind, e->title, e->detail, e->ref});
  }
  return out;
}

NotePtr note(const QString& id, const QString& title, const QString& body = {}) {
  return std::make_shared<Note>(Note{.id = id, .title = title, .body = body});
}

CalendarEventPtr event(const QString& id, const QString& title, Time start, bool allDay = false) {
  return std::make_shared<CalendarEvent>(
      CalendarEvent{.id = id, .title = title, .start = start, .end = start + hours(1), .allDay = allDay});
}

CalendarSourcePtr icsSource(const QString& id, const QString& name) {
  return std::make_shared<CalendarSource>(
      CalendarSource{.id = id, .name = name, .kind = CalendarKind::ics, .url = "http://127.0.0.1:9/" + id});
}

// Puts `record` at the end of one collection as loading would (saved, nobody told).
template <class Ptr>
void put(AppState& state, QList<Ptr> StateData::*list, Collection collection, Ptr record) {
  // The caller has to pass a member and a collection that belong together, since the types don't
  // check the pair. The record is moved inside the callback, so the callback may run once: a
  // second run would append a null pointer.
  seed(state, collection, [&](StateData& data) { (data.*list).append(std::move(record)); }, quietly);
}

// ─── History entries, saves, notifications and protections ──────────────────

TEST(CollectionOperations, LogSaveAndNotifyAsEachOperationSays) {
  struct Case {
    const char* name;
    std::function<void(AppState&)> prepare;
    std::function<void(AppState&)> run;
    std::vector<Logged> logged;
    QStringList saved;
    int notified;
  };
  // Built from local wall-clock fields because the expected detail text, "15/3/2026 9:05 AM", is
  // local too; a fixed instant would read differently in another test zone.
  const Time march15 = Time::fromLocal(2026, 3, 15, 9, 5);
  const auto nothing = [](AppState&) {};
  // The rows fix which effects go together. A logged entry comes with a save of "history" next to
  // the collection's own document. A note or event with nothing to name it by logs nothing but
  // still saves and notifies. The body "\n  Call Ana\nabout the lease" is logged as "Call Ana",
  // its first line with text, trimmed. Some deletes reach further: deleteEvent also saves
  // "alertstate", deleteSource "events" and deleteList "reminders". A refused delete leaves no
  // trace.
  const std::vector<Case> cases{
      {"upsertNote new", nothing, [](AppState& s) { s.upsertNote(note("n1", "Groceries")); },
       {{"note-added", "Groceries", "", "n1"}}, {"history", "notes"}, 1},
      {"upsertNote without a title: first body line", nothing,
       [](AppState& s) { s.upsertNote(note("n1", "  ", "\n  Call Ana\nabout the lease")); },
       {{"note-added", "Call Ana", "", "n1"}}, {"history", "notes"}, 1},
      {"upsertNote quietly", nothing, [](AppState& s) { s.upsertNote(note("n1", "Groceries"), /*notify=*/false); },
       {{"note-added", "Groceries", "", "n1"}}, {"history", "notes"}, 0},
      {"upsertNote empty", nothing, [](AppState& s) { s.upsertNote(note("n1", " ")); }, {}, {"notes"}, 1},
      {"deleteNote", [](AppState& s) { put(s, &StateData::notes, Collection::notes, note("n1", "Groceries")); },
       [](AppState& s) { s.deleteNote(s.notes()[0]); }, {{"note-deleted", "Groceries", "", "n1"}},
       {"history", "notes"}, 1},
      {"deleteNote of a checklist-only note",
       [](AppState& s) {
         put(s, &StateData::notes, Collection::notes,
             std::make_shared<Note>(Note{.id = "n1", .checklist = {ChecklistItem{.text = "milk"}}}));
       },
       [](AppState& s) { s.deleteNote(s.notes()[0]); }, {}, {"notes"}, 1},
      {"deleteNote of an unknown id still logs", nothing, [](AppState& s) { s.deleteNote(note("zz", "Ghost")); },
       {{"note-deleted", "Ghost", "", "zz"}}, {"history", "notes"}, 1},
      {"restoreNote", [](AppState& s) { put(s, &StateData::notes, Collection::notes, note("n1", "", "")); },
       [](AppState& s) { s.restoreNote(note("n1", "Back")); }, {{"note-restored", "Back", "", "n1"}},
       {"history", "notes"}, 1},
      {"purgeNote", [](AppState& s) { put(s, &StateData::notes, Collection::notes, note("n1", "Groceries")); },
       [](AppState& s) { s.purgeNote(s.notes()[0]); }, {}, {"notes"}, 1},
      {"upsertEvent new", nothing, [=](AppState& s) { s.upsertEvent(event("e1", "Dentist", march15)); },
       {{"event-added", "Dentist", "15/3/2026 9:05 AM", "e1"}}, {"events", "history"}, 1},
      {"upsertEvent all-day", nothing,
       [=](AppState& s) { s.upsertEvent(event("e1", "Holiday", Time::fromLocal(2026, 12, 1), true)); },
       {{"event-added", "Holiday", "1/12/2026", "e1"}}, {"events", "history"}, 1},
      {"upsertEvent afternoon", nothing,
       [=](AppState& s) { s.upsertEvent(event("e1", "Call", Time::fromLocal(2026, 7, 4, 12, 30))); },
       {{"event-added", "Call", "4/7/2026 12:30 PM", "e1"}}, {"events", "history"}, 1},
      {"upsertEvent untitled", nothing, [=](AppState& s) { s.upsertEvent(event("e1", "  ", march15)); }, {},
       {"events"}, 1},
      {"upsertEvent edit",
       [=](AppState& s) { put(s, &StateData::events, Collection::events, event("e1", "Dentist", march15)); },
       [=](AppState& s) { s.upsertEvent(event("e1", "Dentist at 10", march15)); },
       {{"event-edited", "Dentist at 10", "15/3/2026 9:05 AM", "e1"}}, {"events", "history"}, 1},
      {"deleteEvent",
       [=](AppState& s) { put(s, &StateData::events, Collection::events, event("e1", "Dentist", march15)); },
       [](AppState& s) { s.deleteEvent(s.events()[0]); }, {{"event-deleted", "Dentist", "", "e1"}},
       {"alertstate", "events", "history"}, 1},
      {"toggleOccurrenceDone", nothing,
       [=](AppState& s) { s.toggleOccurrenceDone(EventOccurrence::of(*event("e1", "Dentist", march15), march15)); },
       {}, {"alertstate"}, 1},
      {"upsertSource new", nothing, [](AppState& s) { s.upsertSource(icsSource("c1", "Team")); },
       {{"calendar", "Linked Team", "", std::nullopt}}, {"history", "sources"}, 1},
      {"upsertSource existing",
       [](AppState& s) { put(s, &StateData::sources, Collection::sources, icsSource("c1", "Team")); },
       [](AppState& s) { s.upsertSource(icsSource("c1", "Team B")); }, {}, {"sources"}, 1},
      {"deleteSource",
       [](AppState& s) { put(s, &StateData::sources, Collection::sources, icsSource("c1", "Team")); },
       [](AppState& s) { s.deleteSource(s.sources().last()); }, {{"calendar", "Removed Team", "", std::nullopt}},
       {"events", "history", "sources"}, 1},
      {"deleteSource local", nothing, [](AppState& s) { s.deleteSource(s.sourceById("local")); }, {}, {}, 0},
      {"upsertList", nothing,
       [](AppState& s) { s.upsertList(std::make_shared<ReminderList>(ReminderList{.id = "x", .name = "X"})); }, {},
       {"lists"}, 1},
      {"deleteList", nothing, [](AppState& s) { s.deleteList(s.listById("work")); }, {}, {"lists", "reminders"}, 1},
      {"deleteList inbox", nothing, [](AppState& s) { s.deleteList(s.listById("inbox")); }, {}, {}, 0},
      {"upsertProfile", nothing, [](AppState& s) { s.upsertProfile(std::make_shared<AlertProfile>()); }, {},
       {"profiles"}, 1},
      {"deleteProfile",
       [](AppState& s) {
         put(s, &StateData::profiles, Collection::profiles, std::make_shared<AlertProfile>(AlertProfile{.id = "p"}));
       },
       [](AppState& s) { s.deleteProfile(s.profiles().last()); }, {}, {"profiles"}, 1},
      {"deleteProfile built-in", nothing, [](AppState& s) { s.deleteProfile(s.profiles().first()); }, {}, {}, 0},
      {"deleteProfile built-in through a copy without the flag", nothing,
       [](AppState& s) {
         auto copy = std::make_shared<AlertProfile>(*s.profiles().first());
         // Clearing the flag on a copy leaves the stored profile as it was. The delete must still
         // be refused, so the decision can't rest on the flag of the object handed in.
         copy->builtIn = false;
         s.deleteProfile(copy);
       },
       {}, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StateFixture f;
    AppState& state = loadUnseeded(f);
    c.prepare(state);
    // Saves wait for a flush, so those left by loading and by prepare are written out first and
    // then cleared. In the other order they would be written later and counted as the operation's
    // own.
    f.flush();
    f.clearDocuments();
    f.notifications = 0;
    const qsizetype before = state.history().size();

    c.run(state);
    EXPECT_EQ(loggedSince(state, before), c.logged);
    EXPECT_EQ(f.notifications, c.notified);
    f.flush();
    EXPECT_EQ(f.documentKeys(), c.saved);
  }
}

TEST(CollectionOperations, ProtectedItemsStay) {
  StateFixture f;
  AppState& state = loadUnseeded(f);
  const qsizetype lists = state.lists().size(), profiles = state.profiles().size();
  // These objects carry nothing but an id, so the protection has to recognise the item by that id
  // and not by its pointer.
  state.deleteSource(std::make_shared<CalendarSource>(CalendarSource{.id = "local"}));
  state.deleteList(std::make_shared<ReminderList>(ReminderList{.id = "inbox"}));
  // Walks a copy of the list, because a delete that went through would change the list under the
  // loop.
  for (const AlertProfilePtr& p : QList(state.profiles())) state.deleteProfile(p);
  EXPECT_TRUE(state.sourceById("local"));
  // Sizes are compared because listById answers an unknown id with the first list, so looking up
  // "inbox" could succeed even after its removal.
  EXPECT_EQ(state.lists().size(), lists);
  EXPECT_EQ(state.profiles().size(), profiles);
}

// ─── Notes ──────────────────────────────────────────────────────────────────

TEST(NoteOperations, ANoteStartedBlankIsAddedOnceThenEditedAtMostEvery15Minutes) {
  StateFixture f;
  AppState& state = loadUnseeded(f);
  // The editor works on its own copy and saves a copy of it each time.
  Note draft{.id = "n1"};
  // Hands over a new copy each time, so later changes to the draft can't reach the stored note and
  // the state has a real older version to compare with.
  const auto save = [&] { state.upsertNote(std::make_shared<Note>(draft)); };
  save();  // the blank note the editor opened
  draft.title = "Plan";
  save();
  draft.body = "Step one";
  save();
  // The blank save logs nothing, so the titled one at 0 seconds counts as the addition. The body
  // change right after it and the save at 899 seconds stay silent; the save at 900 seconds,
  // exactly 15 minutes, is logged as an edit.
  f.time.advance(seconds(899));
  save();
  f.time.advance(seconds(1));
  save();
  EXPECT_EQ(loggedSince(state, 0),
            (std::vector<Logged>{{"note-added", "Plan", "", "n1"}, {"note-edited", "Plan", "", "n1"}}));
  EXPECT_EQ(state.notes().last()->updatedAt, now());
}

TEST(NoteOperations, BinRestoreAndPurge) {
  StateFixture f;
  AppState& state = loadUnseeded(f);
  state.upsertNote(note("a", "A"));
  state.upsertNote(note("b", "B"));
  f.time.advance(minutes(1));
  state.deleteNote(state.notes()[0]);
  EXPECT_TRUE(state.notes()[0]->deleted);
  EXPECT_EQ(state.notes()[0]->updatedAt, now());
  // Deleting marks the note and leaves it in its place, so index 0 is still the binned note and
  // index 1 the live one.
  EXPECT_EQ(state.liveNotes(), QList<NotePtr>{state.notes()[1]});
  state.restoreNote(state.notes()[0]);
  EXPECT_FALSE(state.notes()[0]->deleted);
  // A new object with the same id is enough, so the match is by id. Unlike a delete, a purge takes
  // the record out of the list.
  state.purgeNote(note("a", ""));
  ASSERT_EQ(state.notes().size(), 1);
  EXPECT_EQ(state.notes()[0]->id, "b");
}

TEST(NoteOperations, FoldersInOrderOfFirstAppearance) {
  StateFixture f;
  AppState& state = loadUnseeded(f);
  const auto add = [&](const QString& folder, bool archived, bool deleted) {
    put(state, &StateData::notes, Collection::notes,
        std::make_shared<Note>(Note{.title = "t", .folder = folder, .archived = archived, .deleted = deleted}));
  };
  add("Work", false, false);
  // Added second but expected first: "All notes" leads the result. The other folders follow in the
  // order of their first note, and the repeated "Work" below adds no second entry.
  add("All notes", false, false);
  add("Trips", true, false);   // archived ones count
  add("Recipes", false, true);  // the bin does not
  add("Work", false, false);
  EXPECT_EQ(state.noteFolders(), (QStringList{"All notes", "Work", "Trips"}));
}

TEST(NoteOperations, GlanceShowsPinnedThenRecentNewestFirst) {
  StateFixture f;
  AppState& state = loadUnseeded(f);
  // The title defaults to some text because a note without content is left out of the glance; the
  // "empty" note passes "" to show that.
  const auto add = [&](const QString& id, Duration age, bool pinned, bool archived = false, const QString& title = "t") {
    put(state, &StateData::notes, Collection::notes, std::make_shared<Note>(
        Note{.id = id, .title = title, .pinned = pinned, .archived = archived, .updatedAt = now() - age}));
  };
  add("pinned-old", days(365), true);
  add("eight-days", days(8), false);
  add("today", hours(1), false);
  // The pinned note is a year old and still shown, since age doesn't count against pinned notes.
  // The unpinned one is dropped at eight days, while the one added below at six days stays.
  EXPECT_EQ(state.notesForGlance(5).size(), 2);
  EXPECT_EQ(state.notesForGlance(5)[0]->id, "pinned-old");
  EXPECT_EQ(state.notesForGlance(5)[1]->id, "today");

  add("pinned-new", days(2), true);
  add("six-days", days(6), false);
  add("archived", minutes(1), true, true);
  add("empty", minutes(1), true, false, "");
  add("just-now", minutes(1), false);
  QStringList ids;
  for (const NotePtr& n : state.notesForGlance(10)) ids.append(n->id);
  // Pinned notes go from newest to oldest (2 days, 365 days), then the recent unpinned ones (1
  // minute, 1 hour, 6 days). Being pinned saves neither the archived nor the empty note.
  EXPECT_EQ(ids, (QStringList{"pinned-new", "pinned-old", "just-now", "today", "six-days"}));
  EXPECT_EQ(state.notesForGlance(3).size(), 3);
  EXPECT_TRUE(state.notesForGlance(0).isEmpty());
}

// ─── Lists ──────────────────────────────────────────────────────────────────

TEST(ListOperations, DeletingAListMovesItsRemindersToTheInbox) {
  StateFixture f;
  AppState& state = loadUnseeded(f);
  const Time earlier = now() - days(3);
  // The binned reminder has to move as well, or restoring it would leave it pointing at a list
  // that is gone. Both carry an old updatedAt, so a move that touched it would show.
  for (bool deleted : {false, true})
    put(state, &StateData::reminders, Collection::reminders, std::make_shared<Reminder>(
        Reminder{.title = "r", .listId = "work", .createdAt = earlier, .updatedAt = earlier, .deleted = deleted}));
  put(state, &StateData::reminders, Collection::reminders,
      std::make_shared<Reminder>(Reminder{.title = "other", .listId = "personal"}));
  state.deleteList(state.listById("work"));
  EXPECT_EQ(state.listById("work")->id, state.lists().first()->id);  // gone: the first list stands in
  for (qsizetype i = 0; i < 2; ++i) {
    EXPECT_EQ(state.reminders()[i]->listId, "inbox");
    EXPECT_EQ(state.reminders()[i]->updatedAt, earlier);
  }
  EXPECT_EQ(state.reminders()[2]->listId, "personal");
}

// ─── Events ─────────────────────────────────────────────────────────────────

TEST(EventOperations, DeletingAnEventClearsItsAlerts) {
  StateFixture f;
  AppState& state = loadUnseeded(f);
  const CalendarEventPtr e = event("e1", "Dentist", now() + hours(2));
  state.upsertEvent(e);
  const PlannedAlert mine{.key = "e:e1@1:60", .fireAt = now(), .refId = "e1", .title = "Dentist"};
  // Not due yet, so the re-plan after the delete leaves its snoozed copy waiting.
  const PlannedAlert other{.key = "r:x:0", .fireAt = now() + hours(1), .refId = "x", .title = "Other"};
  QList<QString> withdrawn;
  // The alert is taken by value so that the coroutine owns it even if it resumes after the
  // caller's copy is gone. The list is captured by reference and has to outlive the withdrawals.
  f.desktop.toasts.onWithdraw = [&](PlannedAlert a) -> QCoro::Task<> {
    withdrawn.append(a.key);
    co_return;
  };
  internals(state).active() = {std::make_shared<ActiveAlert>(ActiveAlert{.alert = mine}),
                  std::make_shared<ActiveAlert>(ActiveAlert{.alert = other})};
  internals(state).alertState().snoozed = {mine, other};
  state.deleteEvent(e);
  EXPECT_TRUE(state.events().isEmpty());
  ASSERT_EQ(state.active().size(), 1);
  EXPECT_EQ(state.active()[0]->alert.refId, "x");
  ASSERT_EQ(state.alertState().snoozed.size(), 1);
  EXPECT_EQ(internals(state).alertState().snoozed[0].refId, "x");
  // The event's alert was both active and snoozed, yet its toast is withdrawn once. The other
  // alert's toast is left alone.
  EXPECT_EQ(withdrawn, QList<QString>{"e:e1@1:60"});
}

TEST(EventOperations, ToggleOccurrenceDoneTwiceLeavesItOpen) {
  StateFixture f;
  AppState& state = loadUnseeded(f);
  // The event is never stored in the state, so the done mark has to work from the occurrence
  // alone, without a matching record.
  const EventOccurrence o = EventOccurrence::of(*event("e1", "Dentist", now()), now());
  state.toggleOccurrenceDone(o);
  EXPECT_TRUE(state.isOccurrenceDone(o));
  state.toggleOccurrenceDone(o);
  EXPECT_FALSE(state.isOccurrenceDone(o));
}

TEST(EventOperations, OccurrencesOnlyOfEnabledKnownSources) {
  StateFixture f;
  AppState& state = loadUnseeded(f);
  const CalendarSourcePtr off = icsSource("off", "Off");
  off->enabled = false;
  put(state, &StateData::sources, Collection::sources, off);
  const Time at = now() + hours(1);
  // Three events at the same time differ in their source: an enabled one, a disabled one and an id
  // that no source record has. All start inside the one-day window, so the source alone decides.
  for (const char* source : {"local", "off", "unknown"}) {
    const CalendarEventPtr e = event(QString("e-") + source, source, at);
    e->sourceId = source;
    put(state, &StateData::events, Collection::events, e);
  }
  const QList<EventOccurrence> shown = state.occurrences(now(), now() + days(1));
  ASSERT_EQ(shown.size(), 1);
  EXPECT_EQ(shown[0].event.id, "e-local");
}

TEST(EventOperations, UpcomingMergesEventOccurrencesAndReminders) {
  StateFixture f;
  AppState& state = loadUnseeded(f);
  const Time from = now();
  const auto addEvent = [&](const QString& id, Time start) {
    put(state, &StateData::events, Collection::events, event(id, id, start));
  };
  addEvent("running", from - minutes(1));  // started a minute before: not upcoming
  addEvent("soon", from + hours(2));
  addEvent("done", from + hours(3));
  // An hour past the end of even the two-day window asked for at the bottom, so it is in neither
  // result.
  addEvent("after-the-end", from + days(2) + hours(1));
  const CalendarEventPtr daily = event("daily", "daily", from + hours(5));
  daily->repeat = RepeatRule{.freq = RepeatFreq::daily};
  put(state, &StateData::events, Collection::events, daily);
  // Index 2 is "done", the third event added above; putting another event before it would shift
  // the index.
  state.toggleOccurrenceDone(EventOccurrence::of(*state.events()[2], from + hours(3)));

  const auto addReminder = [&](const QString& title, Time due, std::function<void(Reminder&)> tweak = {}) {
    Reminder r{.title = title, .due = due};
    if (tweak) tweak(r);
    put(state, &StateData::reminders, Collection::reminders, std::make_shared<Reminder>(r));
  };
  addReminder("call", from + hours(1));
  // Due exactly at the start of the window, this one counts, while "at-the-end", due exactly one
  // day later, doesn't: the start is included and the end is not.
  addReminder("at-from", from);
  addReminder("routine", from + hours(1), [](Reminder& r) { r.kind = ItemKind::routine; });
  addReminder("finished", from + hours(1), [](Reminder& r) { r.done = true; });
  addReminder("binned", from + hours(1), [](Reminder& r) { r.deleted = true; });
  addReminder("at-the-end", from + days(1));
  put(state, &StateData::reminders, Collection::reminders, std::make_shared<Reminder>(Reminder{.title = "undated"}));

  const QList<UpcomingItem> items = state.upcoming(from, 1, 10);
  QStringList titles;
  for (const UpcomingItem& i : items) titles.append(i.title);
  EXPECT_EQ(titles, (QStringList{"at-from", "call", "soon", "daily"}));
  EXPECT_TRUE(items[0].reminder && !items[0].occurrence);
  EXPECT_TRUE(items[2].occurrence && !items[2].reminder);
  EXPECT_EQ(items[3].at, from + hours(5));

  // The limit cuts the merged list of four. The wider call below adds the reminder due after
  // exactly one day and the daily event at 29 hours, which makes six.
  EXPECT_EQ(state.upcoming(from, 1, 2).size(), 2);
  // Two days hold the second occurrence of the daily event and the later event.
  EXPECT_EQ(state.upcoming(from, 2, 10).size(), 6);
}

}  // namespace
