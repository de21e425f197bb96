/*
 * Tests both directions of synchronisation on a loaded AppState: syncSnapshot() turns its records
 * into JSON with a change time and a digest, and applyRemote() takes in a batch of received
 * changes and returns those that failed. Records are put in place with seed() and `quietly`, so
 * that the notification count and the written documents show only what the batch did. After a
 * batch the tests look at three things: the records in memory, f.notifications, and the documents
 * that writtenAfter() finds once pending writes are flushed. Timers and ringing alerts are planted
 * through internals() so that their removal can be seen.
 */
#include "core/json/stored_list.h"
#include "core/shopping/shopping.h"
#include "core/state/app_state.h"
#include "core/collections/collection.h"
#include "support/app_state_internals.h"
#include "support/quiet_state.h"
#include "support/state_fixture.h"

#include <gtest/gtest.h>

#include <QSet>

#include <algorithm>

using namespace mp;
using test::loadQuiet;
using test::StateFixture;
using test::internals;
using test::quietly;
using test::seed;

namespace {

// A fixed morning that the virtual clock starts from; stamps and ages below are offsets from it.
const Time kStart = Time::fromLocal(2026, 12, 16, 9, 0);

// Writes are held back until a flush, so asking for the keys without one would miss them. The keys
// come in alphabetical order, not in the order of the batch, and the expected lists are written
// that way.
QStringList writtenAfter(StateFixture& f) {
  f.flush();
  return f.documentKeys();
}

// Puts a ringing alert straight into the active list without planning or firing one. `refId` ties
// it to a reminder, which need not exist. The returned pointer is the one in the list, so a test
// can still alter the alert.
ActiveAlertPtr ringFor(AppState& state, const QString& refId) {
  auto alert = std::make_shared<ActiveAlert>(ActiveAlert{
      .alert = PlannedAlert{.key = "r:" + refId + ":0", .fireAt = now(), .refId = refId, .title = "Pay rent"},
      .profile = AlertProfile::defaults().front(),
  });
  internals(state).active().prepend(alert);
  return alert;
}

// ─── The snapshot ────────────────────────────────────────────────────────────

TEST(SyncSnapshot, ListsTheSynchronisedCollectionsInPushOrder) {
  StateFixture f(kStart);
  AppState& state = loadQuiet(f);
  auto reminder = std::make_shared<Reminder>(Reminder{.title = "Pay rent"});
  // A time other than the clock's, so the check on changedAt() can't pass by picking up the
  // current time.
  reminder->updatedAt = kStart + minutes(5);
  seed(state, Collection::reminders | Collection::events | Collection::sources, [&](StateData& data) {
    data.reminders.append(reminder);
    data.events.append(std::make_shared<CalendarEvent>(CalendarEvent{.id = "e-local", .title = "Dentist"}));
    // This event comes from a linked calendar, and each computer fetches those by itself, so it
    // must stay out of the snapshot. The one above has no source given and counts as local.
    data.events.append(std::make_shared<CalendarEvent>(CalendarEvent{.id = "e-linked", .sourceId = "work"}));
    data.sources.append(std::make_shared<CalendarSource>(
        CalendarSource{.id = "work", .name = "Work", .url = "https://cal.example/w.ics", .lastSync = kStart,
                       .lastError = QString("timed out")}));
  }, quietly);
  state.shopping->add("milk");

  const SyncSnapshot snapshot = state.syncSnapshot();
  QStringList names;
  for (const auto& [name, records] : snapshot) names.append(name);
  // The order in which the snapshot is walked matters here, not just which names are in it.
  EXPECT_EQ(names, QStringList({"reminders", "notes", "events", "lists", "profiles", "sources", "settings",
                                "shopping"}));

  const SyncRecord& r = snapshot.find("reminders")->at(reminder->id);
  EXPECT_EQ(r.changedAt(), (kStart + minutes(5)).ms());
  EXPECT_EQ(r.data(), reminder->toJson());

  const SyncCollection& events = *snapshot.find("events");
  EXPECT_TRUE(events.contains("e-local"));
  EXPECT_FALSE(events.contains("e-linked"));

  const SyncCollection& sources = *snapshot.find("sources");
  const SyncRecord& work = sources.at("work");
  // Sources carry no change time and report 0, as does the built-in inbox list further down.
  EXPECT_EQ(work.changedAt(), 0);
  // When this computer last fetched the calendar, and with what error, says nothing about the
  // source on another one, so both are dropped while the address goes along.
  EXPECT_FALSE(work.data().contains("lastSync"));
  EXPECT_FALSE(work.data().contains("lastError"));
  EXPECT_EQ(work.data().at("url"), "https://cal.example/w.ics");
  EXPECT_TRUE(sources.contains("local"));

  EXPECT_EQ(snapshot.find("lists")->size(), static_cast<std::size_t>(state.lists().size()));
  EXPECT_EQ(snapshot.find("lists")->at("inbox").changedAt(), 0);
  // The state was given no profiles of its own, so these five are the ones it starts with.
  EXPECT_EQ(snapshot.find("profiles")->size(), 5u);

  const SyncCollection& settings = *snapshot.find("settings");
  // All settings travel as a single record with the id "main".
  ASSERT_EQ(settings.size(), 1u);
  const Json& main = settings.at("main").data();
  for (std::string_view key : Settings::deviceLocalKeys()) EXPECT_FALSE(main.contains(key)) << key;
  // The loop shows that no device-local key got in; the size shows that no other key was lost.
  EXPECT_EQ(main.size(), Settings::keys().size() - Settings::deviceLocalKeys().size());
  EXPECT_TRUE(main.contains("use24h"));

  EXPECT_EQ(snapshot.find("shopping")->size(), 2u);  // the item and the memory
  // find() answers null for a collection that isn't there. History can be received, as the tests
  // below show, but isn't part of the snapshot.
  EXPECT_EQ(snapshot.find("history"), nullptr);
}

TEST(SyncSnapshot, KeepsTheRecordsAsTheyWereWhenTaken) {
  StateFixture f(kStart);
  AppState& state = loadQuiet(f);
  auto reminder = std::make_shared<Reminder>(Reminder{.title = "Call Anna", .meta = {{"med", "x"}}});
  // An umlaut, a sharp s and a fraction, so that the comparison covers more than plain ASCII and
  // whole numbers.
  auto note = std::make_shared<Note>(Note{.title = "Grüße", .strokes = {Stroke{.p = {1.25, 2}}}});
  seed(state, Collection::reminders | Collection::notes, [&](StateData& data) {
    data.reminders.append(reminder);
    data.notes.append(note);
  }, quietly);
  // The expected JSON has to be made before the records change, as `reminder` and `note` are the
  // very objects the state holds.
  const Json reminderBefore = reminder->toJson();
  const Json noteBefore = note->toJson();

  const SyncSnapshot snapshot = state.syncSnapshot();
  // Changed in place afterwards, as an operation changes the records it keeps.
  seed(state, Collection::reminders | Collection::notes, [&](StateData&) {
    // Only after this are data() and digest() read. A snapshot that kept the shared pointers and
    // made its JSON late would show "Call Bob".
    reminder->title = "Call Bob";
    note->title = "Changed";
  }, quietly);

  const SyncRecord& r = snapshot.find("reminders")->at(reminder->id);
  const SyncRecord& n = snapshot.find("notes")->at(note->id);
  EXPECT_EQ(r.data(), reminderBefore);
  EXPECT_EQ(n.data(), noteBefore);
  EXPECT_EQ(r.digest(), syncDigest(reminderBefore));
  EXPECT_EQ(n.digest(), syncDigest(noteBefore));
  // A new snapshot does see the change, so the equal digests above aren't just a digest that
  // ignores the title.
  EXPECT_NE(state.syncSnapshot().find("reminders")->at(reminder->id).digest(), r.digest());
}

TEST(SyncSnapshot, DigestIsTheSha1OfTheCompactJson) {
  const SyncRecord record{0, Json{{"id", "a"}, {"n", 1}}};
  EXPECT_EQ(record.digest().toHex(), "5d05c394a1491547f2a618bf99acd41aa9ad9ec8");  // sha1 of {"id":"a","n":1}
  // The digest is kept as 20 raw bytes; the 40 characters above are its hexadecimal form.
  EXPECT_EQ(record.digest().size(), 20);
  // Parsing keeps the keys in the order of the text, so the same content read from a string gives
  // the same digest.
  EXPECT_EQ(record.digest(), syncDigest(Json::parse(R"({"id":"a","n":1})")));
  EXPECT_NE(record.digest(), syncDigest(Json::parse(R"({"n":1,"id":"a"})")));  // key order counts
}

// ─── Batches that change nothing ─────────────────────────────────────────────

TEST(ApplyRemote, EmptyOrAllFailingBatchChangesNothingAndTellsNobody) {
  // In the second batch each change has a value of the wrong type, such as a number as title or an
  // array instead of an object. There is one for each collection that applyRemote() knows, so each
  // way of reading a record has to refuse its own.
  const std::vector<std::pair<const char*, QList<SyncChange>>> cases{
      {"empty", {}},
      {"all failing",
       {
           {"reminders", "r1", Json{{"id", "r1"}, {"title", 5}}},
           {"notes", "n1", Json::array()},
           {"events", "e1", Json{{"id", "e1"}, {"start", "tomorrow"}}},
           {"lists", "l1", Json{{"id", "l1"}, {"name", true}}},
           {"profiles", "p1", Json{{"id", "p1"}, {"name", 3}}},
           {"sources", "s1", Json{{"id", "s1"}, {"enabled", "yes"}}},
           {"settings", "main", Json::array({1, 2})},
           {"shopping", "i1", Json::array({"Bread"})},
           {"history", "h1", Json{{"id", "h1"}, {"at", "noon"}, {"kind", "done"}, {"title", "x"}}},
       }},
  };
  // A fresh state for each batch, so that the counts start from zero.
  for (const auto& [name, batch] : cases) {
    SCOPED_TRACE(name);
    StateFixture f(kStart);
    AppState& state = loadQuiet(f);
    const Json before = jsonArrayOf(state.reminders());
    const Json settingsBefore = state.settings().toJson();

    // Failures are also reported on stderr. Capturing keeps the test output clear and lets the
    // message be checked below.
    testing::internal::CaptureStderr();
    const QList<SyncFailure> failures = state.applyRemote(batch);
    const std::string err = testing::internal::GetCapturedStderr();

    // One failure for each change, and none for the empty batch.
    EXPECT_EQ(failures.size(), batch.size());
    EXPECT_EQ(f.notifications, 0);
    // Not even a document with unchanged content may be written.
    EXPECT_EQ(writtenAfter(f), QStringList());
    EXPECT_EQ(jsonArrayOf(state.reminders()), before);
    EXPECT_EQ(state.settings().toJson(), settingsBefore);
    EXPECT_TRUE(state.notes().isEmpty());
    EXPECT_TRUE(state.history().isEmpty());
    // The empty batch has no first failure to look at.
    if (!batch.isEmpty()) {
      EXPECT_NE(err.find("sync: could not apply reminders/r1: "), std::string::npos) << err;
      EXPECT_EQ(failures.front().collection, "reminders");
      EXPECT_EQ(failures.front().id, "r1");
      EXPECT_FALSE(failures.front().error.isEmpty());
    }
  }
}

TEST(ApplyRemote, AFailingChangeIsSkippedAndTheBatchGoesOn) {
  StateFixture f(kStart);
  AppState& state = loadQuiet(f);
  auto kept = std::make_shared<Note>(Note{.id = "n1", .title = "Kept"});
  seed(state, Collection::notes, [&](StateData& data) {
    data.notes.append(kept);
  }, quietly);

  testing::internal::CaptureStderr();
  // The first change names a note that exists but brings an array as title; the second is sound
  // and comes after it.
  const auto failures = state.applyRemote({
      {"notes", "n1", Json{{"id", "n1"}, {"title", Json::array()}}},
      {"notes", "n2", Note{.id = "n2", .title = "New"}.toJson()},
  });
  testing::internal::GetCapturedStderr();

  ASSERT_EQ(failures.size(), 1);
  EXPECT_EQ(failures[0].id, "n1");
  ASSERT_EQ(state.notes().size(), 2);
  // Compares pointers: the old note is still the same object, so a failed change hasn't replaced
  // it with a half-read one.
  EXPECT_EQ(state.notes()[0], kept);
  EXPECT_EQ(state.notes()[1]->title, "New");
  // The one good change is enough for a notification and for writing the notes.
  EXPECT_EQ(f.notifications, 1);
  EXPECT_EQ(writtenAfter(f), QStringList({"notes"}));
}

// ─── Records ─────────────────────────────────────────────────────────────────

TEST(ApplyRemote, ReceivedRecordsReplaceByIdAtTheEndAndEachCollectionIsWrittenOnce) {
  StateFixture f(kStart);
  AppState& state = loadQuiet(f);
  seed(state, Collection::notes | Collection::events, [&](StateData& data) {
    data.notes.append(std::make_shared<Note>(Note{.id = "a", .title = "A"}));
    data.notes.append(std::make_shared<Note>(Note{.id = "b", .title = "B"}));
    data.events.append(std::make_shared<CalendarEvent>(CalendarEvent{.id = "e", .title = "Old"}));
  }, quietly);

  // Three changes touch two notes out of order with other collections, and one names a collection
  // that isn't known. That one is passed over without counting as a failure.
  const auto failures = state.applyRemote({
      {"notes", "a", Note{.id = "a", .title = "A2"}.toJson()},
      {"notes", "c", Note{.id = "c", .title = "C"}.toJson()},
      {"events", "e", std::nullopt},
      {"lists", "garden", ReminderList{.id = "garden", .name = "Garden"}.toJson()},
      {"profiles", "mine", AlertProfile{.id = "mine", .name = "Mine"}.toJson()},
      {"whatever", "x", Json::object()},
  });

  EXPECT_TRUE(failures.isEmpty());
  QStringList titles;
  for (const auto& n : state.notes()) titles.append(n->title);
  // Replacing takes the old record out and appends the new one: A, B becomes B, A2, and then C is
  // added.
  EXPECT_EQ(titles, QStringList({"B", "A2", "C"}));
  EXPECT_TRUE(state.events().isEmpty());
  EXPECT_EQ(state.lists().back()->id, "garden");
  EXPECT_EQ(state.profiles().back()->id, "mine");
  // Five collections' worth of changes still make one notification, sent for the batch and not for
  // each record.
  EXPECT_EQ(f.notifications, 1);
  EXPECT_EQ(writtenAfter(f), QStringList({"events", "lists", "notes", "profiles"}));
}

// An alert set off by the old version of a reminder must not go on ringing for one that was
// finished or moved elsewhere. A change that leaves the times alone, such as a new title, must not
// silence it.
TEST(ApplyRemote, ReceivedReminderSilencesItsAlertsUnlessStillOpenWithTheSameTimes) {
  const Time due = kStart + hours(1);
  const Time snoozed = kStart + minutes(10);
  struct Case {
    const char* name;
    std::function<void(Reminder&)> change;  // applied to a copy of the reminder here
    bool deletion = false;
    // Whether both the ringing and the snoozed alert are expected to survive.
    bool rings;
  };
  const std::vector<Case> cases{
      {"unchanged times, new title", [](Reminder& r) { r.title = "Pay the rent"; }, false, true},
      {"done", [](Reminder& r) { r.done = true; }, false, false},
      {"binned", [](Reminder& r) { r.deleted = true; }, false, false},
      {"another due", [&](Reminder& r) { r.due = due + minutes(30); }, false, false},
      {"another snooze", [&](Reminder& r) { r.snoozedUntil = snoozed + minutes(5); }, false, false},
      {"snooze gone", [](Reminder& r) { r.snoozedUntil.reset(); }, false, false},
      {"deleted for good", {}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StateFixture f(kStart);
    AppState& state = loadQuiet(f);
    auto reminder = std::make_shared<Reminder>(Reminder{.id = "r1", .title = "Pay rent", .due = due});
    reminder->snoozedUntil = snoozed;
    seed(state, Collection::reminders, [&](StateData& data) {
      data.reminders.append(reminder);
    }, quietly);
    // Alerts for a reminder can sit in two places, the ringing list and the snoozed list. Both get
    // one, so that clearing only one of them would show.
    ringFor(state, "r1");
    internals(state).alertState().snoozed.append(PlannedAlert{.key = "r:r1:5", .fireAt = snoozed, .refId = "r1", .title = "Pay rent"});

    // The change goes into a copy. The state must still hold the old times, as they are what the
    // received ones are compared with.
    Reminder received = *reminder;
    // The deletion case has no change function, and calling an empty std::function throws.
    if (c.change) c.change(received);
    // A change without data means that the record is deleted for good.
    const auto failures =
        state.applyRemote({{"reminders", "r1", c.deletion ? std::nullopt : std::optional(received.toJson())}});

    EXPECT_TRUE(failures.isEmpty());
    EXPECT_EQ(state.active().size(), c.rings ? 1 : 0);
    EXPECT_EQ(state.alertState().snoozed.size(), c.rings ? 1 : 0);
    // "Binned" only sets a flag and the record stays, so the count is 0 for the real deletion
    // alone.
    EXPECT_EQ(state.reminders().size(), c.deletion ? 0 : 1);
    EXPECT_EQ(f.notifications, 1);
  }
}

TEST(ApplyRemote, ANewOpenReminderLeavesOtherAlertsRinging) {
  StateFixture f(kStart);
  AppState& state = loadQuiet(f);
  // The alert belongs to a reminder other than the one received, so clearing must go by `refId`
  // and not empty the whole list.
  ringFor(state, "other");
  state.applyRemote({{"reminders", "r9", Reminder{.id = "r9", .title = "Fresh"}.toJson()}});
  EXPECT_EQ(state.active().size(), 1);
  EXPECT_EQ(state.reminders().size(), 1);
}

TEST(ApplyRemote, DeletionsOfProtectedItemsAreIgnoredButStillWritten) {
  StateFixture f(kStart);
  AppState& state = loadQuiet(f);
  const qsizetype lists = state.lists().size();
  const qsizetype profiles = state.profiles().size();

  // Built-in lists, profiles and the local source can't go, and neither can settings or history
  // entries. Such a deletion is passed over quietly and isn't reported as a failure.
  const auto failures = state.applyRemote({
      {"lists", "inbox", std::nullopt},
      {"profiles", "p_standard", std::nullopt},
      {"profiles", "p_violent", std::nullopt},
      {"sources", "local", std::nullopt},
      {"settings", "main", std::nullopt},
      {"history", "h1", std::nullopt},
  });

  EXPECT_TRUE(failures.isEmpty());
  EXPECT_EQ(state.lists().size(), lists);
  EXPECT_EQ(state.profiles().size(), profiles);
  ASSERT_EQ(state.sources().size(), 1);
  EXPECT_EQ(state.sources()[0]->id, "local");
  EXPECT_EQ(f.notifications, 1);
  // Each collection named in the batch is written although its content is the same, unlike after a
  // batch in which all changes fail.
  EXPECT_EQ(writtenAfter(f), QStringList({"history", "lists", "profiles", "settings", "sources"}));

  // Other lists and custom profiles do go.
  seed(state, Collection::profiles, [&](StateData& data) {
    // Added after the profiles were counted, so once it is deleted the count is back at the old
    // value. The "work" list was among those counted, so there is one list fewer.
    data.profiles.append(std::make_shared<AlertProfile>(AlertProfile{.id = "mine", .name = "Mine"}));
  }, quietly);
  state.applyRemote({{"lists", "work", std::nullopt}, {"profiles", "mine", std::nullopt}});
  EXPECT_EQ(state.lists().size(), lists - 1);
  EXPECT_EQ(state.profiles().size(), profiles);
}

// ─── Calendar sources ────────────────────────────────────────────────────────

TEST(ApplyRemote, ReceivedSourceKeepsThisComputersFetchRecord) {
  StateFixture f(kStart);
  AppState& state = loadQuiet(f);
  // The fetch time and the error are this computer's own, and they are what has to survive the
  // change.
  auto work = std::make_shared<CalendarSource>(CalendarSource{
      .id = "work", .name = "Work", .url = "https://cal.example/w.ics", .lastSync = kStart - minutes(3),
      .lastError = QString("timed out")});
  seed(state, Collection::sources, [&](StateData& data) {
    data.sources.append(work);
  }, quietly);

  CalendarSource received = *work;
  received.name = "Office";
  // Cleared in the copy, as in a snapshot from another computer, where both fields are left out.
  received.lastSync.reset();
  received.lastError.reset();
  state.applyRemote({{"sources", "work", received.toJson()}});

  ASSERT_EQ(state.sources().size(), 2);
  const CalendarSourcePtr kept = state.sources().back();
  // The source is replaced by a new object, so the fetch record has to be carried over from the
  // old one; it doesn't stay by itself.
  EXPECT_NE(kept, work);
  EXPECT_EQ(kept->name, "Office");
  EXPECT_EQ(kept->lastSync, kStart - minutes(3));
  EXPECT_EQ(kept->lastError, QString("timed out"));
  f.flush();
  EXPECT_EQ(f.document("sources").back()["name"], "Office");
}

// Arming again starts the wait for the next fetch from the beginning, so a new name or colour must
// leave the timer alone.
TEST(ApplyRemote, ReceivedSourceIsArmedOnlyWhenNewOrItsAddressOrSwitchChanged) {
  struct Case {
    const char* name;
    std::function<void(CalendarSource&)> change;
    // Whether the timer planted below is expected to be replaced or removed.
    bool rearmed;
  };
  const std::vector<Case> cases{
      {"name and colour", [](CalendarSource& s) { s.name = "Office"; s.color = 0xFF112233; }, false},
      {"address", [](CalendarSource& s) { s.url = "https://cal.example/other.ics"; }, true},
      {"switched off", [](CalendarSource& s) { s.enabled = false; }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StateFixture f(kStart);
    AppState& state = loadQuiet(f);
    auto work = std::make_shared<CalendarSource>(
        CalendarSource{.id = "work", .name = "Work", .url = "https://cal.example/w.ics", .lastSync = kStart});
    seed(state, Collection::sources, [&](StateData& data) {
      data.sources.append(work);
    }, quietly);
    // Never started: arming anew replaces it with a running timer, or none when switched off.
    internals(state).sourceTimers()["work"] = std::make_unique<Timer>();

    CalendarSource received = *work;
    c.change(received);
    state.applyRemote({{"sources", "work", received.toJson()}});

    // Untouched means that the planted timer is still there and still not running. A new address
    // gives a running one; switching off removes the entry. contains() comes first because
    // operator[] would add an empty entry for a missing key.
    const bool untouched = internals(state).sourceTimers().contains("work") && !internals(state).sourceTimers()["work"]->isActive();
    EXPECT_EQ(!untouched, c.rearmed);
  }

  StateFixture f(kStart);
  AppState& state = loadQuiet(f);
  state.applyRemote({{"sources", "new", CalendarSource{.id = "new", .name = "New", .url = "https://cal.example/n.ics"}
                                            .toJson()}});
  // A source that wasn't known before gets its timer at once.
  EXPECT_TRUE(internals(state).sourceTimers().contains("new"));
}

TEST(ApplyRemote, DeletedLinkedSourceTakesItsEventsAndTimer) {
  StateFixture f(kStart);
  AppState& state = loadQuiet(f);
  seed(state, Collection::sources | Collection::events, [&](StateData& data) {
    // The source is planted without arming, so both of its timers are put in by hand under its id.
    data.sources.append(std::make_shared<CalendarSource>(CalendarSource{.id = "work", .name = "Work"}));
    internals(state).sourceTimers()["work"] = std::make_unique<Timer>();
    internals(state).firstFetchTimers()["work"] = std::make_unique<Timer>();
    data.events.append(std::make_shared<CalendarEvent>(CalendarEvent{.id = "w1", .sourceId = "work"}));
    data.events.append(std::make_shared<CalendarEvent>(CalendarEvent{.id = "l1"}));
  }, quietly);

  state.applyRemote({{"sources", "work", std::nullopt}});

  ASSERT_EQ(state.sources().size(), 1);
  ASSERT_EQ(state.events().size(), 1);
  // Only the events with the source's id go. This one has no source given, so it is local and
  // stays.
  EXPECT_EQ(state.events()[0]->id, "l1");
  EXPECT_FALSE(internals(state).sourceTimers().contains("work"));
  EXPECT_FALSE(internals(state).firstFetchTimers().contains("work"));
  // One received change leads to two written documents, since the events went with their source.
  EXPECT_EQ(writtenAfter(f), QStringList({"events", "sources"}));
}

// ─── Settings ────────────────────────────────────────────────────────────────

TEST(ApplyRemote, ReceivedSettingsKeepThisComputersKeysAndMissingOnes) {
  StateFixture f(kStart);
  AppState& state = loadQuiet(f);
  // The first three are device-local and narrationEvery is not. Each differs from what the batch
  // brings or leaves out, so a lost value would show.
  seed(state, Collection::settings, [&](StateData& data) {
    data.settings->masterVolume = 0.4;
    data.settings->syncServer = "https://sync.example";
    data.settings->remoteName = "Desk";
    data.settings->narrationEvery = 30;
  }, quietly);
  const std::shared_ptr<const Settings> before = state.sharedSettings();

  // Only use24h may get through. The volume, server and name belong to the sending computer, and
  // the unknown key is passed over without making the change fail.
  const auto failures = state.applyRemote({{"settings", "main",
                                            Json{{"use24h", true},
                                                 {"masterVolume", 1.0},
                                                 {"syncServer", "https://elsewhere.example"},
                                                 {"remoteName", "Laptop"},
                                                 {"noSuchKey", 1}}}});

  EXPECT_TRUE(failures.isEmpty());
  EXPECT_TRUE(state.settings().use24h);
  EXPECT_EQ(state.settings().masterVolume, 0.4);
  EXPECT_EQ(state.settings().syncServer, "https://sync.example");
  EXPECT_EQ(state.settings().remoteName, "Desk");
  EXPECT_EQ(state.settings().narrationEvery, 30);  // not in the received settings
  // The settings are replaced as a whole object, not changed in place, so a pointer taken earlier
  // isn't the current one any more.
  EXPECT_NE(state.sharedSettings(), before);
  EXPECT_EQ(writtenAfter(f), QStringList({"settings"}));
  EXPECT_EQ(f.document("settings")["use24h"], true);
}

// ─── Shopping ────────────────────────────────────────────────────────────────

TEST(ApplyRemote, ShoppingIsSavedOnceWithOneNotification) {
  StateFixture f(kStart);
  AppState& state = loadQuiet(f);
  ShopItem item;
  item.name = "Bread";
  // The item's id is the one it got when it was created, and it serves as the record's id in the
  // batch.
  state.applyRemote({{"shopping", item.id, item.toJson()}});
  ASSERT_EQ(state.shopping->items().size(), 1);
  // The shopping list is an object of its own beside the state, yet saving it must not add a
  // second notification to that of the batch.
  EXPECT_EQ(f.notifications, 1);
  EXPECT_EQ(writtenAfter(f), QStringList({"shopping"}));
}

// ─── History ─────────────────────────────────────────────────────────────────

Json clearedEntry(const QString& id, Time at, const QString& key) {
  // `ref` carries the key of the alert that was cleared on the other computer; it is what links
  // the entry to an alert here.
  return HistoryEntry{.id = id, .at = at, .kind = "cleared", .title = "Pay rent", .ref = key, .device = "Laptop"}
      .toJson();
}

// The age is cut to whole hours before it is compared: 47 h 59 min counts as 47 and still clears,
// 48 h does not. An entry from a clock that runs ahead has a negative age and so counts as young.
TEST(ApplyRemote, ClearedEntryClearsTheAlertHereOnlyWhileYoungerThan48WholeHours) {
  struct Case {
    const char* name;
    Duration age;
    bool clears;
  };
  const std::vector<Case> cases{
      {"47 hours", hours(47), true},
      {"47 h 59 min", hours(47) + minutes(59), true},
      {"48 hours", hours(48), false},
      {"49 hours", hours(49), false},
      {"stamped ahead", -hours(3), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StateFixture f(kStart);
    AppState& state = loadQuiet(f);
    const QString key = "r:r1:" + QString::number((kStart - c.age).ms());
    auto ringing = ringFor(state, "r1");
    // ringFor() gave the alert a key ending in ":0". It gets the key from the entry, so that both
    // name the same alert.
    const_cast<PlannedAlert&>(ringing->alert).key = key;

    state.applyRemote({{"history", "h1", clearedEntry("h1", kStart - c.age, key)}});

    // The entry is added to the history in either case; its age decides only about the alert.
    ASSERT_EQ(state.history().size(), 1);
    EXPECT_EQ(state.history()[0]->id, "h1");
    // Clearing also records the key as fired, besides taking the alert off the ringing list.
    EXPECT_EQ(state.alertState().fired.contains(key), c.clears);
    EXPECT_EQ(state.active().isEmpty(), c.clears);
    EXPECT_EQ(f.notifications, 1);
  }
}

TEST(ApplyRemote, HistoryBatchIsDeduplicatedSortedAndCut) {
  StateFixture f(kStart);
  AppState& state = loadQuiet(f);
  // 30,000 entries, one a minute back from now.
  seed(state, Collection::history, [&](StateData& data) {
    // The history is full with this many, so each new entry has to push out an old one. They are
    // appended newest first, the order in which the history is kept.
    for (int i = 0; i < 30000; ++i)
      data.history.append(std::make_shared<const HistoryEntry>(HistoryEntry{
          .id = "old" + QString::number(i), .at = kStart - minutes(i), .kind = "done", .title = "Old"}));
  }, quietly);

  // 1,500 received: 500 known ids (one of them twice) and 1,000 new ones from the last 1,000 minutes.
  QList<SyncChange> batch;
  // Every seventh id from old0 to old3493. They come with the title "Changed" and a new time, both
  // of which must be ignored because an entry that is already here stays as it is.
  for (int i = 0; i < 500; ++i) {
    const QString id = "old" + QString::number(i * 7);
    batch.append({"history", id,
                  HistoryEntry{.id = id, .at = kStart, .kind = "done", .title = "Changed"}.toJson()});
  }
  // The 30 seconds put each new entry between two old ones: new0 falls between old0 and old1.
  // Adding the batch in one block at either end would leave the list unsorted.
  for (int i = 0; i < 1000; ++i) {
    const QString id = "new" + QString::number(i);
    batch.append({"history", id,
                  HistoryEntry{.id = id, .at = kStart - minutes(i) - seconds(30), .kind = "done", .title = "New"}
                      .toJson()});
  }
  // Index 1000 is new500, as the first 500 places hold the known ids. It isn't in the history yet,
  // so comparing with the old entries alone would let it in twice.
  batch.append(batch[1000]);  // the same new entry twice in one batch
  ASSERT_EQ(batch.size(), 1501);

  EXPECT_TRUE(state.applyRemote(batch).isEmpty());

  // 30,000 old and 1,000 new ones make 31,000, cut back to 30,000.
  ASSERT_EQ(state.history().size(), 30000);
  QSet<QString> ids;
  for (const auto& h : state.history()) ids.insert(h->id);
  // As many different ids as entries, so none is there twice.
  EXPECT_EQ(ids.size(), 30000);
  // Newest first; neighbours with the same time would pass as well.
  EXPECT_TRUE(std::is_sorted(state.history().begin(), state.history().end(),
                             [](const auto& a, const auto& b) { return a->at > b->at; }));
  EXPECT_TRUE(std::none_of(state.history().begin(), state.history().end(),
                           [](const auto& h) { return h->title == "Changed"; }));
  // The 1,000 oldest went: the newest 29,000 old entries and every new one stay.
  EXPECT_TRUE(ids.contains("new999"));
  // Of the old ones, numbers 0 to 28,999 remain, so this is the last that stays and the next is
  // the first that goes.
  EXPECT_TRUE(ids.contains("old28999"));
  EXPECT_FALSE(ids.contains("old29000"));
  EXPECT_EQ(f.notifications, 1);
  f.flush();
  // The document is written from the list after the cut, not before it.
  EXPECT_EQ(f.document("history").size(), 30000u);
}

}  // namespace
