#include "core/store/stored_records.h"

#include "core/records/history_entry.h"
#include "core/records/record_ptrs.h"
#include "core/store/durable_file.h"
#include "support/await.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

using namespace mp;

namespace {

void putStoredFile(const QString& path, const std::string& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

class StoredRecordsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(_tmp.isValid());
    store = test::await(Store::at(_tmp.path()));
  }
  QString doc(const QString& key) const { return store->dir() + "/" + key + ".json"; }
  StoredRecords<HistoryEntryPtr> load() {
    return test::await(loadStoredRecords<HistoryEntry, HistoryEntryPtr>(store, QStringLiteral("history"), "history entry"));
  }

  QTemporaryDir _tmp;
  std::shared_ptr<Store> store;
};

// The same entries, in the same order, whether read from the text or through
// the tree.
void expectSameEntries(const QList<HistoryEntryPtr>& loaded, const QList<HistoryEntryPtr>& expected) {
  ASSERT_EQ(loaded.size(), expected.size());
  for (qsizetype i = 0; i < loaded.size(); ++i) EXPECT_EQ(*loaded[i], *expected[i]) << "entry " << i;
}

}  // namespace

// A long list with plain entries, entries only the full reader reads, and
// elements that do not read: the load gives what reading the whole document
// as a tree gives, and keeps the elements that did not read as they were.
TEST_F(StoredRecordsTest, LongListLoadsAsTheWholeTreeReads) {
  std::string text = "[";
  for (int i = 0; i < 30'000; ++i) {
    if (i) text += ',';
    const std::string n = std::to_string(i);
    if (i % 1000 == 500) {
      text += R"({"id":"e)" + n + R"(","at":"yesterday"})";
      continue;
    }
    if (i % 1000 == 501) {
      text += n;
      continue;
    }
    switch (i % 5) {
      case 0: text += R"({"id":"e)" + n + R"(","at":)" + n + R"(,"title":"say \"hi\" )" + n + R"("})"; break;
      case 1: text += R"({"id":"e)" + n + R"(","at":)" + n + R"(.5,"kind":"done"})"; break;
      case 2: text += R"({"id":"e)" + n + R"(","at":)" + n + R"(,"title":"x","extra":[1,{"deep":null}]})"; break;
      case 3: text += R"({"id":"e)" + n + R"(","at":)" + n + R"(,"title":"Entr\u00e9e )" + n + R"("})"; break;
      default:
        text += R"({"id":"e)" + n + R"(","at":)" + n + R"(,"kind":"alert","title":"Entrée )" + n +
                R"(","device":"Laptop","ref":"r)" + n + R"(","extra":null})";
        break;
    }
  }
  text += ']';
  putStoredFile(doc("history"), text);

  const Json whole = parseJson(text);
  Json unreadable = Json::array();
  const QList<HistoryEntryPtr> expected = readStoredRecords<HistoryEntry, HistoryEntryPtr>(whole, "history entry", &unreadable);
  const StoredRecords<HistoryEntryPtr> loaded = load();
  expectSameEntries(loaded.records, expected);
  EXPECT_EQ(loaded.unreadable, unreadable);
  EXPECT_EQ(loaded.unreadable.size(), 60u);
}

// An element that is not JSON, after many that read straight from their text,
// still sends the load to the backup, and only the backup's entries come back.
TEST_F(StoredRecordsTest, DamagedElementAfterPlainOnesLoadsTheBackup) {
  std::string text = "[";
  for (int i = 0; i < 20'000; ++i) text += R"({"id":"e)" + std::to_string(i) + R"(","at":1,"title":"plain"},)";
  text += R"({"id" "bad","at":1}])";  // no colon
  putStoredFile(doc("history"), text);
  putStoredFile(doc("history") + ".bak", R"([{"id":"b1","at":2,"kind":"done","title":"from backup"}])");
  const StoredRecords<HistoryEntryPtr> loaded = load();
  ASSERT_EQ(loaded.records.size(), 1);
  EXPECT_EQ(*loaded.records[0], (HistoryEntry{.id = QStringLiteral("b1"),
                                               .at = Time::fromMs(2),
                                               .kind = QStringLiteral("done"),
                                               .title = QStringLiteral("from backup")}));
  EXPECT_TRUE(loaded.unreadable.empty());
}
