// test-zones: UTC Europe/Berlin
#include "core/json/stored_list.h"
#include "core/shopping/shopping.h"
#include "core/state/app_state.h"
#include "support/app_state_internals.h"
#include "support/quiet_state.h"
#include "support/state_fixture.h"

#include <gtest/gtest.h>

using namespace mp;
using test::loadQuiet;
using test::StateFixture;
using test::quietly;
using test::seed;
using test::internals;

namespace {

// Checks that exporting the app state to JSON and importing it again gives back the same data, and
// what an import does with absent, malformed or partly unreadable parts. The tests load a state
// from a StateFixture whose clock stands at a fixed time, take or build a backup, alter the state
// or the backup, and call importAll. Snapshots from dataOf are compared before and after, while
// the fixture's notification count and stored documents show the side effects. Saves are queued,
// so a test has to flush before it looks at documents.
const Time kStart = Time::fromLocal(2026, 12, 16, 9, 0);

// Everything a backup carries, as JSON, for before-and-after comparisons.
Json dataOf(const AppState& s) {
  // Records are turned into JSON so that they compare by content and not by pointer. The export
  // time is left out, so snapshots taken at different moments can still be equal.
  return Json{{"settings", s.settings().toJson()}, {"profiles", jsonArrayOf(s.profiles())},
              {"lists", jsonArrayOf(s.lists())},         {"reminders", jsonArrayOf(s.reminders())},
              {"notes", jsonArrayOf(s.notes())},         {"sources", jsonArrayOf(s.sources())},
              {"events", jsonArrayOf(s.events())},       {"shopping", s.shopping->exportJson()}};
}

// A state with something in every collection.
void fill(AppState& state) {
  // The mask names the collections the lambda below changes. Shopping is not among them because it
  // lives in its own object and is filled through that at the end.
  const Collections all = Collection::settings | Collection::profiles | Collection::lists | Collection::reminders |
                          Collection::notes | Collection::sources | Collection::events;
  seed(state, all, [&](StateData& data) {
    data.settings->use24h = true;
    data.settings->masterVolume = 0.5;
    data.settings->syncServer = "https://sync.example";
    data.profiles.append(std::make_shared<AlertProfile>(AlertProfile{.id = "mine", .name = "Mine"}));
    data.lists.append(std::make_shared<ReminderList>(ReminderList{.id = "garden", .name = "Garden"}));
    data.reminders.append(std::make_shared<Reminder>(Reminder{.title = "Pay rent", .due = kStart + hours(2)}));
    // Marked deleted but still part of a backup: the layout test counts two reminders, this one
    // included.
    data.reminders.append(std::make_shared<Reminder>(Reminder{.title = "Binned", .deleted = true}));
    data.notes.append(std::make_shared<Note>(Note{.title = "Ideas", .body = "Grow tomatoes"}));
    // Carries the outcome of a sync as well as the calendar's definition, so the tests notice if
    // lastSync or lastError gets lost on the way.
    data.sources.append(std::make_shared<CalendarSource>(CalendarSource{
        .id = "work", .name = "Work", .url = "https://cal.example/w.ics", .lastSync = kStart,
        .lastError = QString("timed out")}));
    data.events.append(std::make_shared<CalendarEvent>(CalendarEvent{.id = "dentist", .title = "Dentist"}));
  }, quietly);
  // This one text makes two items, which the layout test counts.
  state.shopping->add("milk, 2 eggs");
}

TEST(Backup, ExportHasTheDocumentLayout) {
  // The microseconds are not a whole number of milliseconds, so the time stamp needs all six
  // decimals.
  StateFixture f(kStart + microseconds(123'456));
  AppState& state = loadQuiet(f);
  fill(state);
  // An event that belongs to the "work" calendar. The export must leave it out, so one event is
  // expected below although the state holds two.
  seed(state, Collection::events, [&](StateData& data) {
    data.events.append(std::make_shared<CalendarEvent>(CalendarEvent{.id = "linked", .sourceId = "work"}));
  }, quietly);

  const Json doc = state.exportAll();
  // Collected in document order and compared as a sequence, so a moved, added or missing top-level
  // key fails the test.
  std::vector<std::string> keys;
  for (const auto& [key, value] : doc.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"app", "version", "exportedAt", "settings", "profiles", "lists",
                                            "reminders", "notes", "sources", "events", "shopping"}));
  EXPECT_EQ(doc["app"], "Mirel Pindle");
  EXPECT_EQ(doc["version"], 1);
  EXPECT_EQ(doc["exportedAt"], "2026-12-16T09:00:00.123456");
  EXPECT_EQ(doc["settings"].size(), Settings::keys().size());  // device-local keys included
  EXPECT_EQ(doc["settings"]["syncServer"], "https://sync.example");
  EXPECT_EQ(doc["reminders"].size(), 2u);
  // The last source is the one from fill; the "local" calendar of a loaded state comes before it.
  EXPECT_EQ(doc["sources"].back()["lastError"], "timed out");
  ASSERT_EQ(doc["events"].size(), 1u);
  EXPECT_EQ(doc["events"][0]["id"], "dentist");
  EXPECT_EQ(doc["shopping"]["items"].size(), 2u);
  EXPECT_TRUE(doc["shopping"].contains("memory"));
}

TEST(Backup, ExportedAtLeavesOutZeroMicroseconds) {
  // 7 ms with no microseconds left over is written as .007, three decimals and not .007000.
  StateFixture f(kStart + milliseconds(7));
  AppState& state = loadQuiet(f);
  EXPECT_EQ(state.exportAll()["exportedAt"], "2026-12-16T09:00:00.007");
}

TEST(Backup, ExportThenImportGivesBackTheSameState) {
  StateFixture f(kStart);
  AppState& state = loadQuiet(f);
  fill(state);
  const Json before = dataOf(state);
  // Going through text and back, as a backup in a file would, also catches values that change when
  // written and parsed.
  const Json backup = parseJson(dumpPretty(state.exportAll(), 1));

  // Changes made after the backup are undone by the restore.
  const Collections changed = Collection::reminders | Collection::notes | Collection::lists | Collection::settings;
  // One change of each sort: a record added, a collection emptied, a record removed (the "garden"
  // list that fill appended) and a value flipped.
  seed(state, changed, [&](StateData& data) {
    data.reminders.append(std::make_shared<Reminder>(Reminder{.title = "Later"}));
    data.notes.clear();
    data.lists.removeLast();
    data.settings->use24h = false;
  }, quietly);
  state.shopping->add("bread");
  // Counting starts here, so the changes above cannot satisfy the check for the restore's own
  // notification.
  f.notifications = 0;

  state.importAll(backup);

  Json after = dataOf(state);
  EXPECT_EQ(after, before);
  // At least one, because how many signals a restore takes is left open.
  EXPECT_GE(f.notifications, 1);
  f.flush();
  for (const char* key : {"settings", "profiles", "lists", "reminders", "notes", "sources", "events", "shopping"})
    EXPECT_TRUE(f.documentKeys().contains(key)) << key;
  EXPECT_EQ(f.document("reminders"), before["reminders"]);
}

TEST(Backup, ARestoreKeepsThisComputersSyncServerButTakesOtherLocalSettings) {
  StateFixture f(kStart);
  AppState& state = loadQuiet(f);
  seed(state, Collection::settings, [&](StateData& data) {
    data.settings->syncServer = "https://sync.example";
  }, quietly);
  Json backup = state.exportAll();
  // All three values differ from this computer's, but the address must be ignored: taking it over
  // would point this computer at another sync server.
  backup["settings"]["syncServer"] = "https://elsewhere.example";
  backup["settings"]["masterVolume"] = 0.25;
  backup["settings"]["widgetX"] = 40.0;

  state.importAll(backup);

  EXPECT_EQ(state.settings().syncServer, "https://sync.example");
  EXPECT_EQ(state.settings().masterVolume, 0.25);
  EXPECT_EQ(state.settings().widgetX, 40.0);
}

TEST(Backup, AbsentPartsKeepSomeCollectionsAndEmptyOthers) {
  StateFixture f(kStart);
  AppState& state = loadQuiet(f);
  fill(state);
  const Json before = dataOf(state);

  // An empty list for profiles and null for lists both count as nothing to restore, so the present
  // ones stay. Of the parts missing altogether, sources and shopping stay too, while reminders,
  // notes and events are emptied and settings fall back to defaults.
  state.importAll(Json{{"app", "Mirel Pindle"}, {"profiles", Json::array()}, {"lists", nullptr}});

  EXPECT_EQ(jsonArrayOf(state.profiles()), before["profiles"]);
  EXPECT_EQ(jsonArrayOf(state.lists()), before["lists"]);
  EXPECT_EQ(jsonArrayOf(state.sources()), before["sources"]);
  EXPECT_TRUE(state.reminders().isEmpty());
  EXPECT_TRUE(state.notes().isEmpty());
  EXPECT_TRUE(state.events().isEmpty());
  EXPECT_EQ(state.shopping->exportJson(), before["shopping"]);
  // Every setting back to its default, this computer's sync server apart.
  Settings expected;
  // The address set by fill survives; its use24h and masterVolume values must not.
  expected.syncServer = "https://sync.example";
  EXPECT_EQ(state.settings(), expected);
}

TEST(Backup, BuiltInListsAndProfilesTheFileLackedAreAddedBack) {
  StateFixture f(kStart);
  AppState& state = loadQuiet(f);
  Json backup = state.exportAll();
  // The string is not a record. It must neither stop the import nor show up among the lists.
  backup["lists"] = Json::array({ReminderList{.id = "garden", .name = "Garden"}.toJson(), "not an object"});
  backup["profiles"] = Json::array({AlertProfile{.id = "mine", .name = "Mine"}.toJson()});

  state.importAll(backup);

  QStringList lists;
  for (const auto& l : state.lists()) lists.append(l->id);
  // Records from the backup come first and the missing built-in ones are appended after them, so
  // the order is part of the check.
  EXPECT_EQ(lists, QStringList({"garden", "inbox", "warranties", "followups", "bills", "projects", "routines",
                                "medications"}));
  QStringList profiles;
  for (const auto& p : state.profiles()) profiles.append(p->id);
  EXPECT_EQ(profiles, QStringList({"mine", "p_silent", "p_gentle", "p_standard", "p_loud", "p_violent"}));
}

TEST(Backup, SourcesTheRestoreNoLongerHoldsLoseTheirTimer) {
  StateFixture f(kStart);
  AppState& state = loadQuiet(f);
  // Taken before "gone" exists, so importing it has to remove that source.
  Json backup = state.exportAll();
  seed(state, Collection::sources | Collection::events, [&](StateData& data) {
    data.sources.append(std::make_shared<CalendarSource>(CalendarSource{.id = "gone", .name = "Gone"}));
    // The timers are never started; the test looks only at whether their map entries go away.
    internals(state).sourceTimers()["gone"] = std::make_unique<Timer>();
    internals(state).firstFetchTimers()["gone"] = std::make_unique<Timer>();
    data.events.append(std::make_shared<CalendarEvent>(CalendarEvent{.sourceId = "gone"}));
  }, quietly);

  state.importAll(backup);

  ASSERT_EQ(state.sources().size(), 1);
  EXPECT_EQ(state.sources()[0]->id, "local");
  // An entry left in either map would outlive the source it was made for.
  EXPECT_FALSE(internals(state).sourceTimers().contains("gone"));
  EXPECT_FALSE(internals(state).firstFetchTimers().contains("gone"));
  EXPECT_TRUE(state.events().isEmpty());
}

TEST(Backup, AnUnreadablePartRefusesTheWholeRestore) {
  struct Case {
    const char* name;
    const char* key;
    Json value;
  };
  // In the last case shopping is a map as it should be, but its items are not a list, so the check
  // has to look inside the part as well.
  const std::vector<Case> cases{
      {"notes not a list", "notes", "my notes"},
      {"notes an object", "notes", Json::object()},
      {"settings not a map", "settings", Json::array()},
      {"profiles not a list", "profiles", 3},
      {"shopping not a map", "shopping", "milk"},
      {"shopping items not a list", "shopping", Json{{"items", "milk"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StateFixture f(kStart);
    AppState& state = loadQuiet(f);
    fill(state);
    Json backup = state.exportAll();
    // Three valid edits that would show in the state if the import applied some parts before it
    // reached the bad one.
    backup["reminders"] = Json::array();
    backup["settings"]["use24h"] = false;
    backup["shopping"]["items"] = Json::array();
    // Set last, because in the shopping cases it has to replace the valid edit just above.
    backup[c.key] = c.value;
    const Json before = dataOf(state);
    // Pending saves are written and then cleared away, so a document found after the import can
    // only come from the import.
    f.flush();
    f.clearDocuments();
    f.notifications = 0;

    EXPECT_THROW(state.importAll(backup), JsonFormatError);

    EXPECT_EQ(dataOf(state), before);
    EXPECT_EQ(f.notifications, 0);
    // A save that was merely queued before the error would reach the folder here.
    f.flush();
    EXPECT_EQ(f.documentKeys(), QStringList());
  }
}

// One record that does not read never refuses a restore: it is kept as it
// was, written back with its document, and counted.
TEST(Backup, RecordsThatDoNotReadAreKeptAsideAndTheRestIsRestored) {
  StateFixture f(kStart);
  AppState& state = loadQuiet(f);
  fill(state);
  Json backup = state.exportAll();
  const Json odd = Json{{"title", 5}};
  const Json oddEvent = Json{{"start", "noon"}};
  backup["reminders"].push_back(odd);
  backup["events"].push_back(oddEvent);
  // The odd record is subtracted: fill's two reminders plus one unreadable make three, of which
  // two must load.
  const std::size_t reminders = backup["reminders"].size() - 1;

  testing::internal::CaptureStderr();
  // The result is the number of records set aside, here one reminder and one event.
  EXPECT_EQ(state.importAll(backup), 2);
  testing::internal::GetCapturedStderr();

  EXPECT_EQ(static_cast<std::size_t>(state.reminders().size()), reminders);
  f.flush();
  // Records that were set aside are written after the readable ones, hence the last place.
  EXPECT_EQ(f.document("reminders").back(), odd);
  EXPECT_EQ(f.document("events").back(), oddEvent);
}

TEST(Backup, TheErrorNamesThePart) {
  StateFixture f(kStart);
  AppState& state = loadQuiet(f);
  try {
    state.importAll(Json{{"notes", "my notes"}});
    // Reached only if the import throws nothing, which would otherwise pass unnoticed.
    FAIL() << "no error";
  } catch (const JsonFormatError& e) {
    EXPECT_STREQ(e.what(), "\"notes\" should be a list");
  }
}

}  // namespace
