// Sync rounds against a scripted account server on loopback, under virtual time.
#include "core/sync/sync_service.h"

#include "core/json/json.h"
#include "support/await.h"
#include "support/fake_time.h"
#include "support/loopback_http_server.h"
#include "support/state_items.h"
#include "support/sync_device.h"
#include "support/task_probe.h"

#include <QDir>

#include <gtest/gtest.h>

#include <deque>

using namespace mp;
using namespace mp::test;
using Response = LoopbackHttpServer::Response;

namespace {

// A free function and not a fixture member, because the parameter list at the end of the file
// builds its answers before any fixture exists.
Response jsonReply(int status, const Json& body) {
  const std::string text = dumpCompact(body);
  return {.status = status, .body = QByteArray(text.data(), qsizetype(text.size()))};
}

// `u` is the change time in milliseconds, here far older than any local edit. Received notes are
// applied all the same: "Theirs" replaces the newer "Mine" in the first round.
Json noteChange(const Note& note) { return {{"c", "notes"}, {"id", toUtf8(note.id)}, {"u", 1}, {"data", note.toJson()}}; }

NotePtr noteWith(const QString& id, const QString& title) {
  return std::make_shared<Note>(Note{.id = id, .title = title});
}

// The ids of the changes of one request, as "collection/id", sorted.
QStringList changeIds(const Json& body) {
  QStringList out;
  for (const Json& change : body["changes"])
    out.append(fromUtf8(change["c"].get<std::string>()) + QLatin1Char('/') + fromUtf8(change["id"].get<std::string>()));
  // Expected lists can then be written down without knowing the order in which the collections are
  // walked.
  out.sort();
  return out;
}

// `replies` is a queue for POST /sync. When it is empty, each exchange is answered with no changes
// and the current `seq`, so a test scripts only the answers it cares about. The device is built on
// first use, and only the arguments of that first call count.
class SyncRoundsTest : public ::testing::Test {
 protected:
  SyncRoundsTest() {
    server.setHandler([this](const LoopbackHttpServer::Request& request) {
      if (request.path() != u"/sync") return jsonReply(404, {{"error", "Not found."}});
      if (replies.empty()) return jsonReply(200, {{"changes", Json::array()}, {"seq", seq}});
      Response next = replies.front();
      replies.pop_front();
      return next;
    });
  }

  // A device signed in from an earlier run; `first` when that run never synced.
  SyncDevice& device(bool first = false, bool welcome = false) {
    if (!_device) {
      // Null means that no sync state was stored. The other state has a position but no digests,
      // so the first sync finds no record in step and offers all it has.
      Json syncState = first ? Json() : Json{{"since", 7}, {"first", false}};
      _device = std::make_unique<SyncDevice>(SyncDevice::Options{
          .welcome = welcome, .syncServer = server.url(QString()).toString(), .token = QStringLiteral("tok"),
          .syncState = syncState});
    }
    return *_device;
  }
  SyncService& service() { return *device().service; }
  AppState& state() { return *device().state; }

  // The bodies of every POST /sync so far.
  QList<Json> exchanges() const {
    QList<Json> out;
    for (const auto& request : server.requestsFor(QStringLiteral("/sync"))) out.append(parseJson(request.body));
    return out;
  }
  // Runs one sync loop to its end.
  void sync() { await(service().syncNow()); }
  // Runs a loop that puts this device in step with the server, and forgets its requests.
  void inStep() {
    sync();
    // A round that failed would leave records unsent, and the counts of the test would then be
    // wrong for a reason that is hard to see. The service's own error is printed here.
    ASSERT_EQ(service().status(), SyncStatus::idle) << service().lastError().value_or(QString()).toStdString();
    // The server keeps its requests; only this mark moves. exchangesSinceInStep() skips as many
    // bodies as had arrived by now.
    sent = exchanges().size();
  }
  QList<Json> exchangesSinceInStep() const { return exchanges().mid(sent); }

  // Destruction runs upwards from `_device`, so the device is gone before the server and the clock
  // it uses.
  FakeTime ft;
  LoopbackHttpServer server;
  std::deque<Response> replies;
  std::int64_t seq = 40;
  qsizetype sent = 0;

 private:
  std::unique_ptr<SyncDevice> _device;
};

TEST_F(SyncRoundsTest, ARoundWithNothingChangedSendsOneEmptyExchangeAndChangesNothing) {
  device();
  inStep();
  EXPECT_GT(exchanges().first()["changes"].size(), 0u);  // the first push: lists, profiles, settings
  const int heard = device().stateNotifications;
  device().flush();
  // Only a new write can bring the file back, so its presence later shows that the empty round
  // saved the state again. The flush comes first, or a write still pending could recreate it.
  QFile::remove(device().folder() + QStringLiteral("/syncstate.json"));

  sync();
  const QList<Json> bodies = exchangesSinceInStep();
  // An exchange is needed even with nothing to send, because the same request also asks what is
  // new on the server.
  ASSERT_EQ(bodies.size(), 1);
  EXPECT_EQ(bodies[0]["changes"], Json::array());
  // The position is the `seq` of the previous answer, no longer the 7 the device started with.
  EXPECT_EQ(bodies[0]["since"], 40);
  EXPECT_EQ(bodies[0]["device"], toUtf8(SyncService::device()));
  EXPECT_EQ(device().stateNotifications, heard);
  EXPECT_EQ(service().status(), SyncStatus::idle);
  // The virtual clock stands still during the round, so the two times can be compared exactly.
  EXPECT_EQ(service().lastSync(), now());

  // The digests were written again, as 40 lower-case hex digits.
  device().flush();
  const Json stored = device().storedSyncState();
  ASSERT_TRUE(stored.is_object());
  EXPECT_EQ(stored["since"], 40);
  EXPECT_EQ(stored["first"], false);
  const std::string digest = stored["hashes"]["settings"]["main"].get<std::string>();
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{40}$")).match(QString::fromStdString(digest)).hasMatch());

  const auto headers = server.requestsFor(QStringLiteral("/sync")).last();
  EXPECT_EQ(headers.header("authorization"), QByteArray("Bearer tok"));
  EXPECT_EQ(headers.header("content-type"), QByteArray("application/json"));
  EXPECT_EQ(headers.header("user-agent"), QByteArray("MirelPindle/0.9.4"));
}

TEST_F(SyncRoundsTest, AnEditedNoteGoesOnceAndADeletionGoesAsDeleted) {
  device();
  const NotePtr note = noteWith(QStringLiteral("n1"), QStringLiteral("Milk"));
  state().upsertNote(note);
  auto reminder = std::make_shared<Reminder>(Reminder{.id = QStringLiteral("r1"), .title = QStringLiteral("Call")});
  state().upsertReminder(reminder);
  inStep();

  // The state shares its notes by pointer, so the edit is made on a copy and then handed in.
  // touch() gives the copy a new change time, which is checked below as `u`.
  auto edited = std::make_shared<Note>(*note);
  edited->title = QStringLiteral("Oat milk");
  edited->touch();
  state().upsertNote(edited);
  state().deleteReminder(state().reminders().first());
  // After the purge the reminder is no longer in the state. The service can tell that it existed
  // only from the digests of the last round, and sends it as a deletion.
  state().purgeDeletedReminders();
  sync();
  ASSERT_EQ(exchangesSinceInStep().size(), 1);
  const Json changes = exchangesSinceInStep()[0]["changes"];
  QStringList ids = changeIds(exchangesSinceInStep()[0]);
  // Edits add history entries under ids that the test does not choose, so these are left out of
  // the comparison.
  ids.removeIf([](const QString& id) { return id.startsWith(u"history/"); });
  EXPECT_EQ(ids, QStringList({"notes/n1", "reminders/r1"}));
  for (const Json& change : changes) {
    if (change["c"] == "notes") {
      EXPECT_EQ(change["data"]["title"], "Oat milk");
      EXPECT_EQ(change["u"], edited->updatedAt.ms());
    }
    if (change["c"] == "reminders") {
      EXPECT_EQ(change["d"], true);
      EXPECT_FALSE(change.contains("data"));
      // A removed record has no change time of its own left, so the deletion carries the time of
      // the round.
      EXPECT_EQ(change["u"], now().ms());
    }
  }
  sync();
  EXPECT_EQ(exchangesSinceInStep().last()["changes"], Json::array());
}

// Each new note is also a new history entry: 1,600 notes make 3,200 changes.
TEST_F(SyncRoundsTest, ThreeThousandTwoHundredChangesGoInSlicesOfFifteenHundred) {
  device();
  inStep();
  for (int i = 0; i < 1600; ++i) state().upsertNote(noteWith(QStringLiteral("n%1").arg(i), QStringLiteral("Note")), false);
  sync();
  QList<std::size_t> sizes;
  for (const Json& body : exchangesSinceInStep()) sizes.append(body["changes"].size());
  // Two full slices take 3,000 of the 3,200 changes, and the last one takes the remaining 200.
  // Each slice is an exchange of its own within one round.
  EXPECT_EQ(sizes, QList<std::size_t>({1500, 1500, 200}));
}

TEST_F(SyncRoundsTest, MoreAsksAgainAtOnceWithNoChanges) {
  device();
  inStep();
  // `more` makes the service ask again within the same round, from the `seq` just received. The
  // second answer lacks it and so ends the round.
  replies.push_back(jsonReply(200, {{"changes", Json::array({noteChange(Note{.id = "a", .title = "A"})})}, {"seq", 50}, {"more", true}}));
  replies.push_back(jsonReply(200, {{"changes", Json::array({noteChange(Note{.id = "b", .title = "B"})})}, {"seq", 52}}));
  state().upsertNote(noteWith(QStringLiteral("mine"), QStringLiteral("Mine")));
  // Counted after the local note was added, so that only the notification for the received changes
  // is measured.
  const int heard = device().stateNotifications;
  sync();
  const QList<Json> bodies = exchangesSinceInStep();
  ASSERT_EQ(bodies.size(), 2);
  EXPECT_EQ(changeIds(bodies[0]).filter(QStringLiteral("notes/")), QStringList({"notes/mine"}));
  // The local note went with the first request and must not go again with the follow-up.
  EXPECT_EQ(bodies[1]["changes"], Json::array());
  EXPECT_EQ(bodies[1]["since"], 50);
  EXPECT_EQ(device().stateNotifications, heard + 1);  // one batch
  QStringList titles;
  for (const NotePtr& n : state().notes()) titles.append(n->title);
  EXPECT_EQ(titles, QStringList({"Mine", "A", "B"}));
  sync();
  EXPECT_EQ(exchangesSinceInStep().last()["since"], 52);
  EXPECT_EQ(exchangesSinceInStep().last()["changes"], Json::array());  // what came is in step
}

TEST_F(SyncRoundsTest, A401InTheMiddleOfARoundForgetsTheAccount) {
  device();
  inStep();
  for (int i = 0; i < 1600; ++i) state().upsertNote(noteWith(QStringLiteral("n%1").arg(i), QStringLiteral("Note")), false);
  // The 3,200 changes need three slices. The first is accepted and the second is refused with 401,
  // so the third must never be sent.
  replies.push_back(jsonReply(200, {{"changes", Json::array()}, {"seq", 60}}));
  replies.push_back(jsonReply(401, {{"error", "Sign in again."}}));
  sync();
  EXPECT_EQ(exchangesSinceInStep().size(), 2);
  EXPECT_EQ(service().status(), SyncStatus::signedOut);
  EXPECT_EQ(service().lastError(), QStringLiteral("Signed out by the sync service. Sign in again."));
  EXPECT_FALSE(service().token());
  device().flush();
  // The position is back at 0 although the first slice had already moved it to 60. With the
  // digests gone too, nothing of the old account is carried into the next one.
  EXPECT_EQ(device().storedSyncState()["since"], 0);
  EXPECT_EQ(device().storedSyncState()["first"], true);
  EXPECT_EQ(device().storedSyncState()["hashes"], Json::object());
}

TEST_F(SyncRoundsTest, TheFirstRoundPullsFirstAndKeepsTheServersCopy) {
  SyncDevice& d = device(/*first=*/true, /*welcome=*/true);
  ASSERT_FALSE(state().notes().isEmpty());  // the welcome note
  const qsizetype welcomeReminders = state().reminders().size();
  // Without reminders at the start, the check further down that they are gone would prove nothing.
  ASSERT_GT(welcomeReminders, 0);
  state().upsertNote(noteWith(QStringLiteral("shared"), QStringLiteral("Mine")));
  state().upsertNote(noteWith(QStringLiteral("only-here"), QStringLiteral("Here")));
  // Only the pull is scripted. The push that follows gets the default answer with no changes.
  replies.push_back(jsonReply(200, {{"changes", Json::array({noteChange(Note{.id = "shared", .title = "Theirs"})})}, {"seq", 9}}));
  sync();

  const QList<Json> bodies = exchanges();
  ASSERT_EQ(bodies.size(), 2);
  EXPECT_EQ(bodies[0]["since"], 0);
  // The first exchange sends nothing, although there are local notes. What the server has is known
  // before anything is pushed, so a local copy cannot overwrite it.
  EXPECT_EQ(bodies[0]["changes"], Json::array());
  const QStringList pushed = changeIds(bodies[1]);
  EXPECT_TRUE(pushed.contains(QStringLiteral("notes/only-here")));
  // The server's copy has replaced the local one by now and counts as in step, so only the note
  // the server lacks is pushed.
  EXPECT_FALSE(pushed.contains(QStringLiteral("notes/shared")));
  EXPECT_EQ(bodies[1]["since"], 9);
  QStringList titles;
  for (const NotePtr& n : state().notes()) titles.append(n->title);
  EXPECT_EQ(titles, QStringList({"Here", "Theirs"}));  // the welcome note went
  EXPECT_TRUE(state().reminders().isEmpty());
  d.flush();
  EXPECT_EQ(d.storedSyncState()["first"], false);

  sync();
  EXPECT_EQ(exchanges().size(), 3);
  EXPECT_EQ(exchanges().last()["changes"], Json::array());
}

TEST_F(SyncRoundsTest, AReceivedRecordThatCannotBeAppliedIsNotCountedAsInStep) {
  device();
  state().upsertNote(noteWith(QStringLiteral("n1"), QStringLiteral("Kept")));
  inStep();
  // The title is a list where a note needs text, so this record cannot be read. The rest of the
  // answer is valid, and the round as a whole still completes.
  replies.push_back(jsonReply(200, {{"changes", Json::array({{{"c", "notes"}, {"id", "n1"}, {"data", {{"id", "n1"}, {"title", Json::array()}}}}})},
                               {"seq", 45}}));
  // Keeps what is printed about the bad record out of the test output; the text itself is not
  // examined.
  testing::internal::CaptureStderr();
  sync();
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(state().notes().first()->title, QStringLiteral("Kept"));
  // "n1" was in step before the bad record came, so an untouched digest would keep it out of this
  // round.
  sync();
  // The local copy is offered again instead of both sides keeping different versions.
  EXPECT_EQ(changeIds(exchangesSinceInStep().last()), QStringList({"notes/n1"}));
  EXPECT_EQ(exchangesSinceInStep().last()["changes"][0]["data"]["title"], "Kept");
}

TEST_F(SyncRoundsTest, ARecordEditedWhileLaterSlicesAreInFlightIsSentNextRound) {
  device();
  inStep();
  for (int i = 0; i < 1600; ++i) state().upsertNote(noteWith(QStringLiteral("n%1").arg(i), QStringLiteral("Note")), false);
  replies.push_back(jsonReply(200, {{"changes", Json::array({noteChange(Note{.id = "x", .title = "From elsewhere"})})}, {"seq", 41}}));
  Response held = jsonReply(200, {{"changes", Json::array()}, {"seq", 42}});
  held.hold = true;
  // The first slice is answered at once and brings "x"; the second is held back. That leaves a gap
  // in the middle of the round for a local edit.
  replies.push_back(held);

  TaskProbe<void> round(service().syncNow());
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.heldCount() == 1; }, 10000));
  // The first answer is applied before the later slices are finished, so the user can already see
  // and change the note.
  ASSERT_EQ(state().notes().last()->title, QStringLiteral("From elsewhere"));
  auto edited = std::make_shared<Note>(*state().notes().last());
  edited->title = QStringLiteral("Edited here");
  edited->touch();
  state().upsertNote(edited);
  server.release();
  ASSERT_TRUE(round.wait());

  sync();
  const Json last = exchangesSinceInStep().last();
  // The digest kept for "x" has to be that of the text received. If it were taken from the state
  // at the end of the round, the edit would count as sent and would never reach the server.
  EXPECT_EQ(changeIds(last), QStringList({"notes/x"}));
  EXPECT_EQ(last["changes"][0]["data"]["title"], "Edited here");
}

TEST_F(SyncRoundsTest, ReceivedChangesThatChangeNothingAreNotApplied) {
  device();
  state().upsertNote(noteWith(QStringLiteral("n1"), QStringLiteral("Same")));
  state().updateSettings([](Settings& s) { s.widgetX = 12.0; });
  state().log(QStringLiteral("done"), QStringLiteral("Walked the dog"));
  inStep();
  const int heard = device().stateNotifications;

  Json settings = state().syncSnapshot().find(QStringLiteral("settings"))->at(QStringLiteral("main")).data();
  settings.erase("themeMode");  // lacking members keep their local values
  const Json history = state().history().first()->toJson();
  const qsizetype entries = state().history().size();
  // Six changes without effect: an equal note, settings that lack a member, a history entry
  // already present, the deletion of an unknown note, an unknown reminder with null data, and an
  // entry that is no object. The last one is passed over and does not fail the round.
  replies.push_back(jsonReply(200, {{"changes", Json::array({
                                               noteChange(*state().notes().first()),
                                               {{"c", "settings"}, {"id", "main"}, {"data", settings}},
                                               {{"c", "history"}, {"id", history["id"]}, {"data", history}},
                                               {{"c", "notes"}, {"id", "gone"}, {"d", true}},
                                               {{"c", "reminders"}, {"id", "nothing"}, {"data", nullptr}},
                                               7,
                                           })},
                               {"seq", 41}}));
  sync();
  EXPECT_EQ(service().status(), SyncStatus::idle) << service().lastError().value_or(QString()).toStdString();
  // No notification means that nothing was applied, so there is nothing to redraw or save because
  // of such an answer.
  EXPECT_EQ(device().stateNotifications, heard);
  EXPECT_EQ(state().history().size(), entries);
}

TEST_F(SyncRoundsTest, ASettingsRecordFromElsewhereKeepsThisComputersOwnKeys) {
  device();
  state().updateSettings([](Settings& s) { s.widgetX = 12.0; });
  inStep();
  Json settings = state().syncSnapshot().find(QStringLiteral("settings"))->at(QStringLiteral("main")).data();
  // The record is this device's own with a single change, so whatever else differs afterwards was
  // altered by applying it.
  settings["use24h"] = true;
  replies.push_back(jsonReply(200, {{"changes", Json::array({{{"c", "settings"}, {"id", "main"}, {"data", settings}}})}, {"seq", 41}}));
  sync();
  EXPECT_TRUE(state().settings().use24h);
  EXPECT_EQ(state().settings().widgetX, 12.0);
  sync();
  // The merged settings count as in step. If they did not, two computers could keep sending each
  // other their settings.
  EXPECT_EQ(exchangesSinceInStep().last()["changes"], Json::array());
}

TEST_F(SyncRoundsTest, AFailingFlushLeavesTheSyncStateUnwritten) {
  SyncDevice& d = device();
  inStep();
  d.flush();
  const Json before = d.storedSyncState();
  // Two missing files would compare as equal below, so the saved state must exist before it is
  // used for comparison.
  ASSERT_TRUE(before.is_object());
  const QString blocker = d.folder() + QStringLiteral("/notes.json.tmp");
  QDir().mkpath(blocker);  // the notes cannot be written
  state().upsertNote(noteWith(QStringLiteral("n1"), QStringLiteral("Unsaved")));
  testing::internal::CaptureStderr();
  sync();
  // Waits for the failing writes to finish, so that their messages fall within the captured
  // output.
  await(d.store->flush());
  const std::string printed = testing::internal::GetCapturedStderr();
  EXPECT_EQ(service().status(), SyncStatus::idle);
  // The old state must stay as long as the notes are not on disk. A saved digest for "n1" without
  // the note itself would look like a deletion after a restart, and the server's copy would go
  // too.
  EXPECT_EQ(d.storedSyncState(), before);
  EXPECT_NE(printed.find("sync: the sync state was not saved"), std::string::npos) << printed;

  QDir(blocker).removeRecursively();
  sync();
  d.flush();
  // Once the notes can be written again, the sync state follows with the next round.
  EXPECT_NE(d.storedSyncState(), before);
}

TEST_F(SyncRoundsTest, PressesDuringALoopGiveExactlyOneMoreRound) {
  device();
  inStep();
  Response held = jsonReply(200, {{"changes", Json::array()}, {"seq", 41}});
  held.hold = true;
  replies.push_back(held);

  TaskProbe<void> loop(service().syncNow());
  // The held answer keeps the first loop inside its exchange, so the two calls below are sure to
  // meet a loop that is running.
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.heldCount() == 1; }, 10000));
  EXPECT_EQ(service().status(), SyncStatus::syncing);
  TaskProbe<void> second(service().syncNow());
  TaskProbe<void> third(service().syncNow());
  // Both calls return at once and only leave a request for another round. Being awaited does not
  // mean that the caller's changes have been sent.
  EXPECT_TRUE(second.done());
  EXPECT_TRUE(third.done());
  EXPECT_FALSE(loop.done());
  server.release();
  ASSERT_TRUE(loop.wait());
  // One exchange for the held round and one for the two presses together; three would mean that
  // each press was counted.
  EXPECT_EQ(exchangesSinceInStep().size(), 2);
  EXPECT_EQ(service().status(), SyncStatus::idle);
}

TEST_F(SyncRoundsTest, ARoundFollowsFourSecondsAfterTheLastChangeButNotAfterApplying) {
  device();
  // A device that starts signed in syncs once by itself. That round is let through first, or it
  // would be mistaken for one caused by the edits below.
  ft.advance(SyncService::kFirstRound);  // the round after start
  ASSERT_TRUE(QTest::qWaitFor([&] { return exchanges().size() == 1 && service().status() == SyncStatus::idle; }));
  // Set by hand, since inStep() would run a further round.
  sent = 1;

  state().upsertNote(noteWith(QStringLiteral("n1"), QStringLiteral("One")));
  driveFor(seconds(3));
  state().upsertNote(noteWith(QStringLiteral("n2"), QStringLiteral("Two")));
  driveFor(seconds(3));
  // The second note came at 3 s and moved the round from 4 s to 7 s. At 6 s nothing may have been
  // sent, and the next two seconds bring one exchange with both notes.
  EXPECT_EQ(exchangesSinceInStep().size(), 0);
  ASSERT_TRUE(driveUntil([&] { return exchangesSinceInStep().size() == 1; }, seconds(2)));
  // Settled or not, the exchange below is what the test reads.
  (void)QTest::qWaitFor([&] { return service().status() == SyncStatus::idle; });
  EXPECT_EQ(changeIds(exchangesSinceInStep()[0]).filter(QStringLiteral("notes/")), QStringList({"notes/n1", "notes/n2"}));

  // Applying what came back schedules nothing of its own.
  replies.push_back(jsonReply(200, {{"changes", Json::array({noteChange(Note{.id = "far", .title = "Far"})})}, {"seq", 41}}));
  sync();
  const qsizetype after = exchanges().size();
  // Ten seconds are well beyond the delay of four, so a round caused by applying "far" would show
  // up here. Without this rule each received change would lead to another exchange.
  driveFor(seconds(10));
  EXPECT_EQ(exchanges().size(), after);

  // The state's minute tick counts as a change.
  emit state().minuteTicked();
  driveFor(seconds(5));
  EXPECT_EQ(exchanges().size(), after + 1);
}

// One way for a round to fail, with the exact text expected in lastError().
struct Broken {
  const char* name;
  std::optional<Response> reply;  // none: nothing listens
  const char* sentence;
};

class SyncFailureTest : public SyncRoundsTest, public ::testing::WithParamInterface<Broken> {};

TEST_P(SyncFailureTest, LeavesTheAccountWithTheSentence) {
  const Broken& broken = GetParam();
  SyncDevice& d = device();
  if (broken.reply) {
    // inStep() is not used here: the first exchange of a fresh device is the one that fails.
    replies.push_back(*broken.reply);
  } else {
    quint16 closedPort;
    {
      LoopbackHttpServer gone;
      closedPort = gone.port();
    }
    d.state->updateSettings([&](Settings& s) { s.syncServer = QStringLiteral("http://127.0.0.1:%1").arg(closedPort); });
  }
  sync();
  EXPECT_EQ(service().status(), SyncStatus::error);
  EXPECT_EQ(service().lastError(), QString::fromUtf8(broken.sentence));
  // None of these failures signs the device out; the token stays for the next attempt. In this
  // file only a 401 makes it forget the account.
  EXPECT_EQ(service().token(), QStringLiteral("tok"));
  // Still empty, because the time of the last sync is set only by a round that succeeds.
  EXPECT_FALSE(service().lastSync());
}

// An answer has to be a UTF-8 JSON object with a list of changes and, if present, a numeric `seq`.
// The bad byte is given as raw text so that it reaches the service unchanged. Data of the wrong
// kind fails the whole round, whereas an object with an unreadable member costs only that record.
INSTANTIATE_TEST_SUITE_P(
    Replies, SyncFailureTest,
    ::testing::Values(
        Broken{"Unavailable", jsonReply(503, Json::object()), "Exception: Sync failed (503)"},
        Broken{"Offline", std::nullopt, "Can't reach the sync service right now; it will try again."},
        Broken{"NotAnObject", jsonReply(200, Json::array()), "Exception: The sync service sent an answer that can't be read."},
        Broken{"NotUtf8", Response{.body = "{\"changes\":[],\"x\":\"\xff\"}"},
               "Exception: The sync service sent an answer that can't be read."},
        Broken{"ChangesNotAList", jsonReply(200, {{"changes", 5}}),
               "Exception: The sync service sent an answer that can't be read."},
        Broken{"SeqNotANumber", jsonReply(200, {{"changes", Json::array()}, {"seq", "x"}}),
               "Exception: The sync service sent an answer that can't be read."},
        Broken{"DataNotAnObject", jsonReply(200, {{"changes", Json::array({{{"c", "notes"}, {"id", "a"}, {"data", 5}}})}}),
               "Exception: The sync service sent a record that is not an object."}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
