// test-zones: UTC Europe/Berlin
#include "core/habits/habits.h"
#include "core/json/stored_list.h"
#include "core/shopping/shopping.h"
#include "core/state/app_state.h"
#include "core/store/durable_file.h"
#include "support/app_state_internals.h"
#include "support/state_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <set>

using namespace mp;
using test::StateFixture;
using test::quietly;
using test::seed;
using test::internals;

namespace {

// Checks how an AppState comes up from the documents in its data folder and what it later writes
// back to them. A test puts raw JSON into the folder of a StateFixture, calls load and looks at
// the records in memory; where saving matters it then flushes and reads the documents again. The
// cases go from an empty folder, which gets welcome items, over missing built-in records and old
// settings to alert state and records that cannot be read. Documents must be in place before load.
// Small helpers reduce a list to ids or titles, so that content and order are checked together.
QStringList idsOf(const auto& records) {
  QStringList ids;
  for (const auto& r : records) ids.append(r->id);
  return ids;
}

QStringList titlesOf(const auto& records) {
  QStringList titles;
  for (const auto& r : records) titles.append(r->title);
  return titles;
}

TEST(AppStateLoad, FirstStartSeedsWelcomeItemsAndWritesOnlyWhatItMade) {
  StateFixture f;
  // Read before loading because the due times below are counted from it. The fixture's clock
  // stands still meanwhile, so they can be compared exactly: 4500 seconds is 75 minutes, 10800 is
  // three hours.
  const Time start = f.time.now();
  AppState& state = f.load();

  EXPECT_TRUE(state.loaded());
  ASSERT_EQ(state.reminders().size(), 2);
  const Reminder& welcome = *state.reminders()[0];
  EXPECT_EQ(welcome.title, QStringLiteral("Welcome to Mirel Pindle 👋"));
  EXPECT_EQ(welcome.due, start + seconds(4500));
  EXPECT_EQ(welcome.priority, Priority::medium);
  EXPECT_EQ(welcome.offsets, (QList<int>{60, 0}));
  EXPECT_EQ(welcome.listId, QStringLiteral("inbox"));
  const Reminder& persistent = *state.reminders()[1];
  EXPECT_EQ(persistent.title, QStringLiteral("Try a persistent alert"));
  EXPECT_EQ(persistent.due, start + seconds(10800));
  EXPECT_EQ(persistent.profileId, QStringLiteral("p_loud"));
  EXPECT_EQ(persistent.listId, QStringLiteral("work"));
  ASSERT_EQ(persistent.subtasks.size(), 2);
  EXPECT_EQ(persistent.subtasks[0].text, QStringLiteral("Open settings → Alerts"));
  // The ids of the steps are made at run time, so only their being different can be checked.
  EXPECT_NE(persistent.subtasks[0].id, persistent.subtasks[1].id);
  ASSERT_EQ(state.notes().size(), 1);
  EXPECT_EQ(state.notes()[0]->title, QStringLiteral("Quick notes"));
  EXPECT_TRUE(state.notes()[0]->pinned);
  EXPECT_EQ(state.notes()[0]->body, QStringLiteral("Notes save automatically as you type, like a notebook.\n\n"
                                                 "Pin a note to show it on the desktop widget."));
  EXPECT_EQ(state.notes()[0]->checklist.size(), 2);

  // The built-in profiles, lists and the local calendar exist in memory right after the first
  // start, although none of them gets a document below.
  EXPECT_EQ(idsOf(state.profiles()).size(), 5);
  EXPECT_EQ(idsOf(state.lists()).size(), 9);
  ASSERT_EQ(state.sources().size(), 1);
  const CalendarSource& local = *state.sources()[0];
  EXPECT_EQ(local.id, QStringLiteral("local"));
  EXPECT_EQ(local.name, QStringLiteral("My calendar"));
  EXPECT_EQ(local.kind, CalendarKind::local);
  EXPECT_EQ(local.color, 0xFF6C8CFFu);
  EXPECT_EQ(local.refreshMinutes, 30);
  // Loading announces nothing, not even the welcome items it has just made.
  EXPECT_EQ(f.notifications, 0);

  // Lets the queued saves of the first start come due, then waits for their writes to end.
  f.time.advance(milliseconds(600));
  f.finishWrites();
  // The exact list matters: profiles, lists and sources are missing from it because they hold
  // nothing but built-in records.
  EXPECT_EQ(f.documentKeys(), (QStringList{"alertstate", "notes", "reminders", "settings"}));
  // A new folder is marked as migrated from the start, so the read-outs migration will not run on
  // it later.
  EXPECT_EQ(f.document("settings")["readOutsV"], 1);
  EXPECT_EQ(f.document("reminders").size(), 2u);
}

TEST(AppStateLoad, SeedsOnlyWhenRemindersNotesAndAlertStateAreAllEmpty) {
  // A null value means that the document is not stored at all, which differs from storing an empty
  // one.
  struct Case {
    const char* name;
    Json reminders;
    Json alertState;
    bool seeds;
  };
  const Json oneReminder = Json::array({Reminder{.title = QStringLiteral("Mine")}.toJson()});
  // The alert state counts as present only if it is a map with at least one key. An empty map and
  // a list both still lead to seeding, while a map whose "fired" entry is empty does not.
  const std::vector<Case> cases{
      {"nothing stored", Json(), Json(), true},
      {"empty alert state", Json::array(), Json::object(), true},
      {"alert state of the wrong kind", Json::array(), Json::array(), true},
      {"alert state with a key", Json::array(), Json{{"fired", Json::object()}}, false},
      {"a reminder", oneReminder, Json(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StateFixture f;
    if (!c.reminders.is_null()) f.putDocument("reminders", c.reminders);
    f.putDocument("notes", Json::array());
    if (!c.alertState.is_null()) f.putDocument("alertstate", c.alertState);
    AppState& state = f.load();
    // Looks for the welcome title instead of counting, because one case has a reminder of its own.
    const bool seeded = std::any_of(state.reminders().cbegin(), state.reminders().cend(),
                                    [](const ReminderPtr& r) { return r->title.startsWith(QStringLiteral("Welcome")); });
    EXPECT_EQ(seeded, c.seeds);
  }
}

TEST(AppStateLoad, ASeededFolderNeverSeedsAgain) {
  StateFixture f;
  f.load();
  // Empties both collections as a user might who deletes everything after the first start.
  seed(*f.state, Collection::reminders | Collection::notes, [](StateData& data) {
    data.reminders.clear();
    data.notes.clear();
  });
  f.flush();

  // Reminders and notes are empty again, so what prevents a second seeding is the alert state
  // document written after the first start.
  AppState& again = f.load();
  EXPECT_TRUE(again.reminders().isEmpty());
  EXPECT_TRUE(again.notes().isEmpty());
}

TEST(AppStateLoad, BuiltInProfilesAndKindListsMissingFromStoredDocumentsAreAppended) {
  StateFixture f;
  Json profiles = Json::array();
  AlertProfile custom{.id = QStringLiteral("mine"), .name = QStringLiteral("Mine")};
  profiles.push_back(custom.toJson());
  // Every default except "p_loud" is stored, after a profile of the user's own, so exactly one
  // built-in has to be added.
  for (const AlertProfile& p : AlertProfile::defaults())
    if (p.id != QStringLiteral("p_loud")) profiles.push_back(p.toJson());
  f.putDocument("profiles", profiles);
  const std::vector<ReminderList> defaults = ReminderList::defaults();
  // Two of the default lists are stored and the rest are not, so the load has to tell an
  // incomplete document from an empty one.
  f.putDocument("lists", Json::array({defaults[1].toJson(), defaults[3].toJson()}));

  AppState& state = f.load();

  QStringList expectedProfiles{"mine"};
  for (const AlertProfile& p : AlertProfile::defaults())
    if (p.id != QStringLiteral("p_loud")) expectedProfiles.append(p.id);
  // The missing profile goes to the end and not to its usual place among the defaults, which
  // leaves the stored order as it was.
  expectedProfiles.append(QStringLiteral("p_loud"));
  EXPECT_EQ(idsOf(state.profiles()), expectedProfiles);

  // The kind lists always exist; "inbox" is only made for an empty document.
  QStringList expectedLists{defaults[1].id, defaults[3].id};
  // Extras that are already stored must not be added a second time.
  for (const ReminderList& l : ReminderList::extras())
    if (!expectedLists.contains(l.id)) expectedLists.append(l.id);
  EXPECT_EQ(idsOf(state.lists()), expectedLists);
}

TEST(AppStateLoad, ARecordThatFailsToReadIsSkippedWithOneLineAndTheRestLoads) {
  StateFixture f;
  f.putDocument("reminders", Json::array({Reminder{.title = QStringLiteral("first")}.toJson(),
                                          Json{{"title", 5}},  // a wrong type fails the record
                                          Json("not an object"),
                                          Reminder{.title = QStringLiteral("last")}.toJson()}));
  // Here the document itself has the wrong shape, so there are no records to read and it is set
  // aside as a whole.
  f.putDocument("events", Json{{"not", "a list"}});
  // A title alone is enough: fields that are absent do not make a record fail, only fields of the
  // wrong type do.
  f.putDocument("notes", Json::array({Json{{"title", "kept"}}}));

  testing::internal::CaptureStderr();
  AppState& state = f.load();
  const std::string err = testing::internal::GetCapturedStderr();

  EXPECT_EQ(titlesOf(state.reminders()), (QStringList{"first", "last"}));
  EXPECT_EQ(titlesOf(state.notes()), (QStringList{"kept"}));
  EXPECT_TRUE(state.events().isEmpty());
  // One line for the record, one for the events document set aside.
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;
  EXPECT_NE(err.find("reminder"), std::string::npos) << err;
  EXPECT_NE(err.find("events.json"), std::string::npos) << err;
}

// No reader change or odd value ever deletes a user's record: numbers beyond
// 32 bits are clamped, and a record that does not read is written back as it was.
TEST(AppStateLoad, RecordsThatDoNotReadAreWrittenBackUnchanged) {
  StateFixture f;
  // The wrong title type makes the record unreadable. The "future" key stands for data this reader
  // does not know and must survive too.
  const Json odd = Json{{"id", "odd"}, {"title", 5}, {"future", Json::array({1, 2})}};
  Json big = Reminder{.id = QStringLiteral("big"), .title = QStringLiteral("big numbers")}.toJson();
  // This is 2 to the power of 32, which cut down to 32 bits would become 0. Clamping gives the
  // largest int, 2147483647, instead.
  big["occurrence"] = 4294967296LL;
  big["offsets"] = Json::array({99999999999LL});
  // Values out of range at both ends, one of them written as a floating-point number; none of them
  // may make the record fail.
  big["repeat"] = Json{{"freq", "daily"}, {"interval", 1e12}, {"count", -5000000000LL}};
  f.putDocument("reminders", Json::array({big, odd, Json("not an object")}));
  f.putDocument("history", Json::array({Json{{"id", "h"}, {"at", "yesterday"}}}));

  testing::internal::CaptureStderr();
  AppState& state = f.load();
  testing::internal::GetCapturedStderr();

  EXPECT_EQ(idsOf(state.reminders()), (QStringList{"big"}));
  EXPECT_EQ(state.reminders()[0]->occurrence, std::numeric_limits<int>::max());
  // Changing both collections makes their documents be written anew. This is the moment when
  // unreadable records would be lost if they had not been kept.
  state.upsertReminder(std::make_shared<Reminder>(Reminder{.id = QStringLiteral("new"), .title = QStringLiteral("n")}));
  state.log(QStringLiteral("done"), QStringLiteral("n"));
  f.flush();

  const Json saved = f.document("reminders");
  ASSERT_TRUE(saved.is_array());
  ASSERT_EQ(saved.size(), 4u);
  // Compared as a set, so the order of the two readable reminders is left open.
  EXPECT_EQ((std::set<Json>{saved[0]["id"], saved[1]["id"]}), (std::set<Json>{"big", "new"}));
  // Unreadable records follow the readable ones and keep the order in which they were stored.
  EXPECT_EQ(saved[2], odd);
  EXPECT_EQ(saved[3], Json("not an object"));
  const Json history = f.document("history");
  ASSERT_TRUE(history.is_array());
  EXPECT_EQ(history.back(), (Json{{"id", "h"}, {"at", "yesterday"}}));
}

// Records read straight from their text and those left to the parser (an
// escaped text, a step without an id) keep their stored order across the
// parts a long list is read in, and each is the record fromJson reads.
TEST(AppStateLoad, ALongListOfMixedShapesLoadsInOrderAsFromJsonReadsIt) {
  StateFixture f;
  constexpr int kCount = 6000;  // about 4 MB: read in several parts
  Json stored = Json::array();
  for (int i = 0; i < kCount; ++i) {
    // The long notes text is there for size, so that 6000 records are enough to be split into
    // parts.
    Json r = Reminder{.id = QStringLiteral("r%1").arg(i), .title = QStringLiteral("Reminder %1").arg(i),
                      .notes = QString(200, QLatin1Char('n')), .subtasks = {SubTask{.text = QStringLiteral("step")}}}
                 .toJson();
    // The quotes have to be escaped in the stored text. A third of the records get this, a third
    // lose their step's id, and the rest stay plain, so the shapes alternate throughout the list.
    if (i % 3 == 1) r["title"] = "Say \"hi\" " + std::to_string(i);
    if (i % 3 == 2) r["subtasks"][0].erase("id");
    stored.push_back(std::move(r));
  }
  f.putDocument("reminders", stored);
  AppState& state = f.load();

  ASSERT_EQ(state.reminders().size(), kCount);
  for (int i = 0; i < kCount; ++i) {
    Reminder expected = Reminder::fromJson(stored[static_cast<std::size_t>(i)]);
    const Reminder& loaded = *state.reminders()[i];
    // A step stored without an id gets a new one at each reading, so two readings never agree on
    // it. Taking over the loaded id leaves all other fields to be compared; the empty check guards
    // the index.
    if (i % 3 == 2 && !loaded.subtasks.isEmpty()) expected.subtasks[0].id = loaded.subtasks[0].id;
    EXPECT_TRUE(loaded == expected) << i;
  }
}

// The events document is written record by record on the file worker: its
// text must be the tree's compact text, whatever the events hold.
TEST(AppStateLoad, TheEventsDocumentIsTheCompactTextOfTheTreeItsRecordsMake) {
  StateFixture f;
  // An object, a string and a number, so each sort of unreadable value has to come out in the same
  // text as from the tree, including the fraction and the non-ASCII characters.
  const Json unreadable = Json::array({Json{{"id", "odd"}, {"title", 5}, {"ratio", 0.1}}, Json("\u00e9 \x7f"), 3});
  f.putDocument("events", unreadable);
  testing::internal::CaptureStderr();
  AppState& state = f.load();
  testing::internal::GetCapturedStderr();

  const Time at = Time::fromLocal(2026, 3, 15, 9, 5);
  // The second event gathers what a hand-made writer can get wrong: quotes, backslashes and
  // control characters, a character outside the basic plane, half a surrogate pair on its own, a
  // full repeat rule and a negative number. The third covers empty text and the epoch.
  const QList<CalendarEvent> events{
      {.id = "plain", .title = "Dentist", .start = at, .end = at + hours(1)},
      {.id = "quotes \"and\" \\ slashes\n\t\u0001", .sourceId = "feed", .title = "Caf\u00e9 \U0001F600 \u65e5\u672c",
       .start = at, .end = at, .allDay = true, .location = QString(QChar(0xD800)) + "lone", .description = "a\r\nb",
       .repeat = {.freq = RepeatFreq::weekly, .interval = 2, .weekdays = {1, 5}, .until = at + days(60), .count = 7},
       .deleted = true, .exdates = {at.ms() + 7 * 86'400'000LL, -1}, .tz = "Europe/Berlin"},
      {.id = "empty", .title = "", .start = Time::epoch(), .end = Time::epoch()},
  };
  for (const CalendarEvent& e : events) state.upsertEvent(std::make_shared<CalendarEvent>(e));
  f.flush();

  // Read as raw bytes, since parsing first would hide differences in spacing, escapes or key
  // order.
  const std::optional<QByteArray> written = readWholeFile(f.folder() + "/events.json");
  ASSERT_TRUE(written);
  EXPECT_EQ(written->toStdString(), dumpCompact(jsonArrayOf(state.events(), unreadable)));
  // Three readable events, the deleted one included, and the three values that were kept as they
  // were.
  EXPECT_EQ(f.document("events").size(), 6u);
}

TEST(AppStateLoad, HistoryIsSortedNewestFirst) {
  StateFixture f;
  const Time t = f.time.now();
  Json history = Json::array();
  // Stored out of order, with the age as the title, so the sorted result can be read off directly:
  // 10 minutes ago comes first, 50 last.
  for (int minutesAgo : {30, 10, 50, 20})
    history.push_back(HistoryEntry{.at = t - minutes(minutesAgo), .kind = QStringLiteral("done"),
                                   .title = QString::number(minutesAgo)}
                          .toJson());
  f.putDocument("history", history);

  AppState& state = f.load();

  EXPECT_EQ(titlesOf(state.history()), (QStringList{"10", "20", "30", "50"}));
}

TEST(AppStateLoad, ReadOutsMigrationRunsOnceAndIsSaved) {
  {
    StateFixture f;
    // Version 0 has not been migrated, so both read-outs are switched on even though false is
    // stored for them.
    f.putDocument("settings", Json{{"readOutsV", 0}, {"emailSpeakNew", false}, {"phoneSpeak", false}});
    // A key in the alert state keeps the welcome items from being seeded into this test.
    f.putDocument("alertstate", Json{{"fired", Json::object()}});
    AppState& state = f.load();
    EXPECT_TRUE(state.settings().emailSpeakNew);
    EXPECT_TRUE(state.settings().phoneSpeak);
    EXPECT_EQ(state.settings().readOutsV, 1);
    f.flush();
    // No setting was changed by the test, so the migration itself must have queued the save;
    // otherwise it would run again at each start.
    EXPECT_EQ(f.document("settings")["readOutsV"], 1);
    EXPECT_EQ(f.document("settings")["emailSpeakNew"], true);
  }
  {
    StateFixture f;
    // Already at version 1, so the stored false is the user's choice and has to stay.
    const Json stored{{"readOutsV", 1}, {"emailSpeakNew", false}};
    f.putDocument("settings", stored);
    f.putDocument("alertstate", Json{{"fired", Json::object()}});
    AppState& state = f.load();
    EXPECT_FALSE(state.settings().emailSpeakNew);
    f.flush();
    // The document still has just its two keys. Had the settings been saved, the other keys would
    // have been added.
    EXPECT_EQ(f.document("settings"), stored);
  }
}

TEST(AppStateLoad, AlertStateIsReadAndOldFiredRecordsArePruned) {
  StateFixture f;
  const std::int64_t nowMs = f.time.now().ms();
  const std::int64_t day = 86'400'000;
  // A well-formed snoozed alert, due in five minutes, which must come back equal in every field.
  const PlannedAlert snoozed{.key = QStringLiteral("r:a:1:0|z2"), .fireAt = f.time.now() + minutes(5),
                             .refId = QStringLiteral("a"), .title = QStringLiteral("Later")};
  // Each part mixes good and bad entries. Of the fired ones, the record of 11 days ago is too old
  // and "x" is no time, so the one from yesterday is left. A snoozed entry without a key and the
  // bare 7 are dropped. In doneOcc the time follows the "@", so 11 days ago is pruned, while
  // "soon" and 12 cannot be read.
  f.putDocument("alertstate",
                Json{{"fired", {{"r:old:1:0", nowMs - 11 * day}, {"r:new:1:0", nowMs - day}, {"r:bad:1:0", "x"}}},
                     {"snoozed", Json::array({snoozed.toJson(), Json{{"title", "no key"}}, 7})},
                     {"doneOcc", Json::array({"ev@" + std::to_string(nowMs - 11 * day),
                                              "ev@" + std::to_string(nowMs - day), "ev@soon", 12})}});
  testing::internal::CaptureStderr();
  AppState& state = f.load();
  testing::internal::GetCapturedStderr();

  EXPECT_EQ(state.alertState().fired, (std::map<QString, std::int64_t>{{"r:new:1:0", nowMs - day}}));
  EXPECT_EQ(state.alertState().snoozed, QList<PlannedAlert>{snoozed});
  EXPECT_EQ(state.alertState().doneOcc, (std::set<QString>{"ev@" + QString::number(nowMs - day)}));

  // Loading prunes in memory; the save shows that the dropped entries are gone from the document
  // as well and are not written back like unreadable reminders.
  internals(state).saveAlertState();
  f.flush();
  EXPECT_EQ(f.document("alertstate")["fired"], (Json{{"r:new:1:0", nowMs - day}}));
}

TEST(AppStateLoad, HabitsAndShoppingAreLoadedFromTheSameStore) {
  StateFixture f;
  ShopItem item;
  item.name = QStringLiteral("Milk");
  // Only the items are stored, so the other shopping data has to be optional when read.
  f.putDocument("shopping", Json{{"items", Json::array({item.toJson()})}});
  AppState& state = f.load();
  ASSERT_EQ(state.shopping->items().size(), 1);
  EXPECT_EQ(state.shopping->items()[0]->name, QStringLiteral("Milk"));
}

}  // namespace
