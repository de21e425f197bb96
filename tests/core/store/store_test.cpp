/*
 * Drives Store against real files in a temporary folder and checks when values reach disk, what a
 * read gives back, and how backups, damaged documents and failed writes are handled. A write only
 * queues a value, so a test moves the fake clock past the delay or calls flush, and waits for the
 * file worker before it looks at the folder. Results are compared either as raw file bytes, which
 * pins the format on disk, or through read, which also covers the fallback to the backup. The last
 * tests leave the fixture out and check how the data folder itself is chosen and created.
 */
#include "core/store/store.h"

#include "core/store/durable_file.h"
#include "core/store/file_worker.h"
#include "support/await.h"
#include "support/fake_time.h"

#include <QDir>
#include <QThread>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace mp;

namespace {

// Waits until the file worker has finished every job handed over so far and
// their completions have reached the UI thread.
void drainWorker() { test::await(FileWorker::instance().run<void>([] {})); }

// A file that gives no value reads as "<missing>", so a failed comparison tells an absent file
// from an empty one.
QByteArray fileText(const QString& path) { return readWholeFile(path).value_or(QByteArray("<missing>")); }

// Writes behind the store's back to set up a state on disk. The QFile destructor closes the file,
// so the bytes are there when this returns. A failed ASSERT leaves only this helper; the calling
// test runs on.
void putFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

// Members are destroyed in reverse order, so the store goes before the fake clock and the folder
// it works in.
class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(_tmp.isValid());
    // The subfolder does not exist yet, so opening the store has to create it.
    store = test::await(Store::at(_tmp.path() + "/data"));
  }
  QString doc(const QString& key) const { return store->dir() + "/" + key + ".json"; }
  Json read(const QString& key) { return test::await(store->read(key)); }
  void flush() { test::await(store->flush()); }
  // The parts readEach hands over, each a list of its elements in order.
  std::vector<Json> readParts(const QString& key) {
    std::vector<Json> parts;
    // The first callback can run again when a read falls back to the backup. Its assign then drops
    // whatever the abandoned attempt had delivered, so elements of the two files never mix.
    test::await(store->readEach(
        key, [&](int count) { parts.assign(static_cast<std::size_t>(count), Json::array()); },
        [&](int part, Json&& e) { parts.at(static_cast<std::size_t>(part)).push_back(std::move(e)); }));
    return parts;
  }

  QTemporaryDir _tmp;
  test::FakeTime ft;
  std::shared_ptr<Store> store;
};

// With neither a document nor a backup, the read ends in null and not in an exception.
TEST_F(StoreTest, KeyNeverWrittenReadsAsNull) { EXPECT_TRUE(read("reminders").is_null()); }

// The second call restarts the default delay of 600 ms: made at 100 ms, it is due at 700 ms. The
// clock stands at 699 ms for the first check and at 700 ms for the second. A backup would show
// that [1] had reached the disk too.
TEST_F(StoreTest, BurstOfWritesBecomesOneDiskWriteAfterTheLastCall) {
  store->write("lists", Json::array({1}));
  ft.advance(milliseconds(100));
  store->write("lists", Json::array({2}));
  ft.advance(milliseconds(599));
  drainWorker();
  EXPECT_FALSE(QFileInfo::exists(doc("lists")));

  ft.advance(milliseconds(1));
  drainWorker();
  EXPECT_EQ(fileText(doc("lists")), "[2]");
  EXPECT_FALSE(QFileInfo::exists(doc("lists") + ".bak")) << "only one disk write";
}

// Ten calls 400 ms apart take 4 s, twice the 2 s delay, yet nothing is written, because each call
// starts the delay anew and no upper limit cuts it short. After the loop only 400 ms have passed
// since the last call.
TEST_F(StoreTest, KeyWrittenWithoutPauseWaitsForTheCallsToStop) {
  for (int i = 0; i < 10; ++i) {
    store->write("history", Json::array({i}), seconds(2));
    ft.advance(milliseconds(400));
  }
  drainWorker();
  EXPECT_FALSE(QFileInfo::exists(doc("history")));
  ft.advance(seconds(2));
  drainWorker();
  EXPECT_EQ(read("history"), Json::array({9}));
}

// Compares exact bytes: no spaces, non-ASCII text left unescaped, and "title" still ahead of
// "items", so members keep the order in which they were inserted.
TEST_F(StoreTest, DocumentIsCompactUtf8WithoutByteOrderMark) {
  Json value = Json::object();
  value["title"] = "Grüße \xF0\x9F\x8C\xB1";
  value["items"] = Json::array({1, 2.5, nullptr});
  store->write("settings", value);
  flush();
  EXPECT_EQ(fileText(doc("settings")), QByteArray("{\"title\":\"Grüße \xF0\x9F\x8C\xB1\",\"items\":[1,2.5,null]}"));
  EXPECT_EQ(read("settings"), value);
}

// The first write has no earlier version to keep, so a backup appears only with the second.
TEST_F(StoreTest, SecondWriteKeepsTheFirstVersionAsBackup) {
  store->write("notes", Json::array({"first"}));
  flush();
  EXPECT_FALSE(QFileInfo::exists(doc("notes") + ".bak"));
  store->write("notes", Json::array({"second"}));
  flush();
  EXPECT_EQ(fileText(doc("notes")), "[\"second\"]");
  EXPECT_EQ(fileText(doc("notes") + ".bak"), "[\"first\"]");
}

TEST_F(StoreTest, DamagedDocumentReadsFromBackup) {
  const struct {
    const char* what;
    QByteArray text;
  } cases[] = {
      {"invalid JSON", "[1,2"},
      {"empty file", ""},
      {"stray byte outside a string", "\xFF[1]"},
  };
  // One backup serves all the cases below, so reading a damaged document must leave it in place.
  putFile(doc("events") + ".bak", "[\"from backup\"]");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    putFile(doc("events"), c.text);
    EXPECT_EQ(read("events"), Json::array({"from backup"}));
  }
  // The reads above may already have moved the document away, so the result of remove is ignored.
  QFile::remove(doc("events"));
  EXPECT_EQ(read("events"), Json::array({"from backup"})) << "missing document";
  putFile(doc("events"), "null");
  EXPECT_TRUE(read("events").is_null()) << "a document holding null is a value";
  // C3 opens a two-byte sequence but 28 is a plain "(", so only the C3 is replaced and the bracket
  // stays. Bad bytes inside a string are repaired, while the FF outside a string above counts as
  // damage.
  putFile(doc("events"), "[\"a\xC3\x28\"]");
  EXPECT_EQ(read("events"), Json::array({"a\xEF\xBF\xBD("})) << "invalid UTF-8 in a text reads as U+FFFD";
}

// A list read element by element gives read()'s elements: from the document,
// or, when it is damaged part way, from the backup after a fresh start.
TEST_F(StoreTest, ListReadElementByElementFallsBackLikeRead) {
  const struct {
    const char* what;
    QByteArray text;
    Json elements;
  } cases[] = {
      {"readable list", R"([{"a":1},2,"x"])", Json::parse(R"([{"a":1},2,"x"])")},
      {"cut short after one element", R"([{"a":1},{"b")", Json::array({"from backup"})},
      {"an element that does not read after one that does", R"([{"a":1},{"b"}])", Json::array({"from backup"})},
      {"an object", R"({"a":1})", Json::array({"from backup"})},
      {"missing", QByteArray(), Json::array({"from backup"})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    putFile(doc("notes") + ".bak", "[\"from backup\"]");
    // A null QByteArray stands for no file at all; an empty one that is not null would be written
    // as an empty file.
    if (c.text.isNull())
      QFile::remove(doc("notes"));
    else
      putFile(doc("notes"), c.text);
    const std::vector<Json> parts = readParts("notes");
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0], c.elements);
  }
  // The list cut short, the bad element and the object are each set aside. The readable list and
  // the missing document leave nothing behind, which makes three.
  const QStringList aside = QDir(store->dir()).entryList({"notes.json.damaged-*"}, QDir::Files);
  EXPECT_EQ(aside.size(), 3) << "each damaged document is set aside as read() sets it aside";
}

// A long list is read in parts at once: joined in order they are the list,
// and an element damaged deep in a later part still sends the read to the backup.
TEST_F(StoreTest, LongListIsReadInPartsThatJoinInOrder) {
  Json list = Json::array();
  // The escaped quotes and the lone bracket inside each text would mislead a split that looked for
  // element borders without keeping track of strings. The whole list comes to well over 3 MB.
  for (int i = 0; i < 40'000; ++i) list.push_back({{"id", i}, {"text", std::string(60, 'x') + "\"q\" [" + std::to_string(i)}});
  putFile(doc("history"), QByteArray::fromStdString(dumpCompact(list)));
  std::vector<Json> parts;
  // Moves the elements out but leaves the parts themselves, so parts.size() still tells how many
  // there were.
  const auto readAll = [&] {
    parts = readParts("history");
    Json joined = Json::array();
    for (Json& part : parts)
      for (Json& e : part) joined.push_back(std::move(e));
    return joined;
  };
  EXPECT_EQ(readAll(), list);
  // With a single core, reading in one part is acceptable, so the count is checked only where
  // threads can run side by side.
  if (QThread::idealThreadCount() > 1) {
    EXPECT_GT(parts.size(), 1u);
  }

  std::string damaged = dumpCompact(list);
  damaged.replace(damaged.rfind("\"id\":"), 5, "\"id\"");  // a missing colon near the end
  putFile(doc("history"), QByteArray::fromStdString(damaged));
  putFile(doc("history") + ".bak", "[\"from backup\"]");
  EXPECT_EQ(readAll(), Json::array({"from backup"}));
  // The count is that of the backup's read, which shows that the parts of the damaged list were
  // discarded.
  EXPECT_EQ(parts.size(), 1u);
}

// A temporary file is what an interrupted write leaves. Read must take the document beside it, and
// the next write must get past it and leave none behind.
TEST_F(StoreTest, LeftoverTemporaryFileIsIgnoredAndReplaced) {
  putFile(doc("sources"), "[1]");
  putFile(doc("sources") + ".tmp", "[\"half");
  EXPECT_EQ(read("sources"), Json::array({1}));
  store->write("sources", Json::array({2}));
  flush();
  EXPECT_EQ(read("sources"), Json::array({2}));
  EXPECT_FALSE(QFileInfo::exists(doc("sources") + ".tmp"));
}

// Read goes to the disk and not to the queue, so a caller that needs its own latest value must
// flush first.
TEST_F(StoreTest, PendingValueIsNotVisibleToRead) {
  store->write("profiles", Json::array({"p"}));
  EXPECT_TRUE(read("profiles").is_null());
  flush();
  EXPECT_EQ(read("profiles"), Json::array({"p"}));
}

// The backup holding "a" proves that both values were written, in order. Had the second replaced
// the first or overtaken it, the backup would be absent or hold "b".
TEST_F(StoreTest, WriteDuringAWriteOfTheSameKeyRunsAfterIt) {
  store->write("reminders", Json::array({"a"}));
  ft.advance(milliseconds(600));  // the first disk write is under way
  store->write("reminders", Json::array({"b"}));
  ft.advance(milliseconds(600));  // the second waits for it
  flush();
  EXPECT_EQ(fileText(doc("reminders")), "[\"b\"]");
  EXPECT_EQ(fileText(doc("reminders") + ".bak"), "[\"a\"]");
}

// Both keys fall due at the same moment in every round. If they shared one delay or one pending
// value, the later call for "phone" would displace the one for "email".
TEST_F(StoreTest, KeysAreWrittenIndependently) {
  for (int i = 0; i < 5; ++i) {
    store->write("email", Json::object({{"n", i}}));
    store->write("phone", Json::object({{"m", -i}}));
    ft.advance(milliseconds(600));
  }
  flush();
  EXPECT_EQ(read("email"), Json::object({{"n", 4}}));
  EXPECT_EQ(read("phone"), Json::object({{"m", -4}}));
}

// The delay has run out, so the value is already with the worker and no longer pending. Flush must
// wait for that job as well, or the file might not be there yet.
TEST_F(StoreTest, FlushWithNothingPendingWaitsForWritesInFlight) {
  store->write("shopping", Json::object({{"items", Json::array()}}));
  ft.advance(milliseconds(600));
  flush();
  EXPECT_EQ(fileText(doc("shopping")), "{\"items\":[]}");
}

// The map is changed after the call to write, and the change still shows up in the file. A
// producer's captures must therefore stay valid until the write runs.
TEST_F(StoreTest, ProducerRunsWhenTheDiskWriteRuns) {
  auto fired = std::make_shared<Json>(Json::object());
  store->write("alertstate", [fired] { return Json::object({{"fired", *fired}}); });
  (*fired)["k:1"] = 1;
  ft.advance(milliseconds(600));
  flush();
  EXPECT_EQ(read("alertstate"), Json::object({{"fired", Json::object({{"k:1", 1}})}}));
}

// The second producer replaces the first, which the semicolon shows, and it runs late enough to
// see "b", appended after both calls.
TEST_F(StoreTest, TextProducerRunsOnTheWorkerWhenTheDiskWriteRunsAndIsDroppedThere) {
  auto events = std::make_shared<QStringList>(QStringList{"a"});
  QThread* madeOn = nullptr;
  store->writeText("events", [events, &madeOn] {
    madeOn = QThread::currentThread();
    return "[\"" + events->join(',').toStdString() + "\"]";
  });
  store->writeText("events", [events, &madeOn] {
    madeOn = QThread::currentThread();
    return "[\"" + events->join(';').toStdString() + "\"]";
  });
  events->append("b");
  ft.advance(milliseconds(600));
  flush();
  // Queued behind the write, so the job and the producer it held are gone before use_count is
  // read.
  drainWorker();
  EXPECT_EQ(fileText(doc("events")), "[\"a;b\"]");
  EXPECT_NE(madeOn, nullptr);
  EXPECT_NE(madeOn, QThread::currentThread());
  EXPECT_EQ(events.use_count(), 1);  // neither producer is held any longer
  EXPECT_EQ(read("events"), Json::array({"a;b"}));
}

// Makes the next write of `key` fail until the returned function is called.
std::function<void()> blockWritesOf(const QString& file) {
  QDir().mkpath(file + ".tmp");  // a folder where the temporary file must go
  // The path is captured by value, so the function can be called after the caller's string is
  // gone.
  return [file] { QDir(file + ".tmp").removeRecursively(); };
}

TEST_F(StoreTest, FailedWriteKeepsTheDocumentAndTheNextWriteSucceeds) {
  store->write("lists", Json::array({"old"}));
  flush();
  auto unblock = blockWritesOf(doc("lists"));
  store->write("lists", Json::array({"lost"}));
  EXPECT_THROW(flush(), FileError);
  EXPECT_EQ(read("lists"), Json::array({"old"}));
  flush();  // the failed value is no longer pending
  EXPECT_EQ(read("lists"), Json::array({"old"}));

  unblock();
  store->write("lists", Json::array({"new"}));
  flush();
  EXPECT_EQ(read("lists"), Json::array({"new"}));
}

// Without write permission no file can be created in the folder. Root is not bound by these bits,
// so the write would succeed and the test would fail for no reason.
TEST_F(StoreTest, ReadOnlyFolderFailsTheWriteUntilItIsWritableAgain) {
  if (::geteuid() == 0) GTEST_SKIP() << "running as root: folder permissions do not stop writes";
  QFile::setPermissions(store->dir(), QFile::ReadOwner | QFile::ExeOwner);
  store->write("notes", Json::array({1}));
  EXPECT_THROW(flush(), FileError);
  QFile::setPermissions(store->dir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  store->write("notes", Json::array({2}));
  flush();
  EXPECT_EQ(read("notes"), Json::array({2}));
}

// With one document unwritable, quitting still writes every other one.
TEST_F(StoreTest, FlushTriesEveryKeyAndEndsWithTheFirstFailure) {
  // The blocked key is queued first, so its failure comes up while "b" may still be waiting.
  auto unblock = blockWritesOf(doc("a"));
  store->write("a", Json::array({1}));
  store->write("b", Json::array({2}));
  EXPECT_THROW(flush(), FileError);
  EXPECT_EQ(fileText(doc("b")), "[2]");
  unblock();
}

// A document that cannot be read is moved aside once, its backup is read, and
// no later save rotates it (or anything) over that good backup.
TEST_F(StoreTest, DamagedDocumentIsSetAsideOnceAndNeverRotatedOverTheBackup) {
  store->write("notes", Json::array({"v1"}));
  flush();
  store->write("notes", Json::array({"v2"}));
  flush();
  ASSERT_EQ(fileText(doc("notes") + ".bak"), "[\"v1\"]");
  putFile(doc("notes"), "[\"v2\", tru");

  EXPECT_EQ(read("notes"), Json::array({"v1"}));
  const QStringList aside = QDir(store->dir()).entryList({"notes.json.damaged-*"}, QDir::Files);
  ASSERT_EQ(aside.size(), 1);
  EXPECT_EQ(fileText(store->dir() + "/" + aside.front()), "[\"v2\", tru");
  EXPECT_EQ(read("notes"), Json::array({"v1"})) << "read again without a second copy";

  // The damaged file has been moved away, so this write finds no current document to rotate and
  // "v1" stays the backup.
  store->write("notes", Json::array({"v3"}));
  flush();
  EXPECT_EQ(fileText(doc("notes") + ".bak"), "[\"v1\"]");
  EXPECT_EQ(QDir(store->dir()).entryList({"notes.json.damaged-*"}, QDir::Files), aside);
}

// NaN is not JSON. No read has noticed the damage here, so the write has to find it before
// rotating, or the bad text would replace the good backup.
TEST_F(StoreTest, DamagedDocumentWrittenOverWithoutAReadIsSetAsideToo) {
  store->write("lists", Json::array({"good"}));
  flush();
  putFile(doc("lists"), "[1, NaN]");
  putFile(doc("lists") + ".bak", "[\"good\"]");
  store->write("lists", Json::array({"new"}));
  flush();
  EXPECT_EQ(fileText(doc("lists")), "[\"new\"]");
  EXPECT_EQ(fileText(doc("lists") + ".bak"), "[\"good\"]");
  EXPECT_EQ(QDir(store->dir()).entryList({"lists.json.damaged-*"}, QDir::Files).size(), 1);
}

// The text is valid JSON but an array, and the caller asks for an object, so it is treated like a
// damaged document.
TEST_F(StoreTest, DocumentOfTheWrongShapeIsSetAsideAndItsBackupRead) {
  putFile(doc("settings"), "[1]");
  putFile(doc("settings") + ".bak", "{\"a\":1}");
  EXPECT_EQ(test::await(store->read("settings", Store::Shape::Object)), Json::object({{"a", 1}}));
  EXPECT_EQ(QDir(store->dir()).entryList({"settings.json.damaged-*"}, QDir::Files).size(), 1);
}

// Two stores share one folder, so the first can read back what the second wrote. One blocked key
// must hold up neither its own store nor the other.
TEST_F(StoreTest, FlushAllStoresWritesEveryKeyOfEveryStoreDespiteFailures) {
  auto other = test::await(openStoreIn(store->dir()));
  auto unblock = blockWritesOf(doc("a"));
  store->write("a", Json::array({1}));
  store->write("b", Json::array({2}));
  other->write("syncstate", Json::object({{"x", 1}}));
  EXPECT_THROW(test::await(flushAllStores()), FileError);
  EXPECT_EQ(read("b"), Json::array({2}));
  EXPECT_EQ(read("syncstate"), Json::object({{"x", 1}}));
  unblock();
}

TEST(StoreFolder, IsCreatedWithItsParentsAndOnlyForTheUser) {
  QTemporaryDir tmp;
  const QString folder = tmp.path() + "/one/two/data";
  auto store = test::await(Store::at(folder));
  EXPECT_EQ(store->dir(), folder);
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &st), 0);
  // The mask keeps only the permission bits; 0700 gives the owner full access and everyone else
  // none.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(StoreFolder, DataFolderIsInTheApplicationSupportFolder) {
  auto store = test::await(Store::open());
  EXPECT_EQ(store->dir(), QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/data");
  // Qt builds this location from the organization and application names. A change to either would
  // make the store look in another folder and miss the documents already saved.
  EXPECT_TRUE(store->dir().endsWith("/MirelPindle/Mirel Pindle/data")) << qPrintable(store->dir());
  EXPECT_TRUE(QFileInfo(store->dir()).isDir());
}

TEST(StoreFolder, FailureToCreateTheFolderReachesTheCaller) {
  QTemporaryDir tmp;
  // A plain file stands where the parent folder would have to be, so creation fails even for root.
  putFile(tmp.path() + "/file", "x");
  EXPECT_THROW(test::await(Store::at(tmp.path() + "/file/data")), FileError);
}

}  // namespace
