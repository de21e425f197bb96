/*
 * Checks how history entries are written, read and labelled. Optional texts are left out of the
 * JSON when unset, and an id or title of another type is converted to text, but a damaged time or
 * ref makes fromJson throw. New ids are made from the entry's time, so the test for them holds the
 * clock with FakeTime. HistoryKinds turns an entry's kind into its label and says whether it is
 * shown.
 */
#include "core/records/history_entry.h"

#include "support/fake_time.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <set>

using namespace mp;

namespace {
const Time kEntryNow = Time::fromMs(1'700'000'000'000);
}

TEST(HistoryEntry, PlainEntryWritesOnlyItsFourKeys) {
  // The entry below gives no time, so it takes the clock's, which must be set before the entry is
  // built.
  test::FakeTime ft(kEntryNow);
  const HistoryEntry e{.id = QStringLiteral("h1"), .kind = QStringLiteral("done"), .title = QStringLiteral("Buy milk")};
  EXPECT_EQ(dumpCompact(e.toJson()), R"({"id":"h1","at":1700000000000,"kind":"done","title":"Buy milk"})");
}

TEST(HistoryEntry, FullEntryIsWrittenByteForByteAndReadsBack) {
  const HistoryEntry e{.id = QStringLiteral("h2"),
                       .at = Time::fromUs(-1),
                       .kind = QStringLiteral("alert"),
                       .title = QStringLiteral("Dentist"),
                       .detail = QStringLiteral("10:00"),
                       .ref = QStringLiteral("r-2@1700000000000"),
                       .device = QStringLiteral("Laptop")};
  const std::string golden =
      R"({"id":"h2","at":-1,"kind":"alert","title":"Dentist","detail":"10:00","ref":"r-2@1700000000000","device":"Laptop"})";
  EXPECT_EQ(dumpCompact(e.toJson()), golden);
  // Milliseconds are stored, rounded down: -1 microsecond is written as -1 and comes back as -1000
  // microseconds, so the entry read differs from the one written in this field.
  HistoryEntry expected = e;
  expected.at = Time::fromMs(-1);
  EXPECT_EQ(HistoryEntry::fromJson(parseJson(golden)), expected);
}

TEST(HistoryEntry, NewEntriesGetDistinctBase36IdsFromTheirTime) {
  test::FakeTime ft(kEntryNow);  // every entry made in the same microsecond
  const QRegularExpression base36(QStringLiteral("^[0-9a-z]+$"));
  std::set<QString> ids;
  for (int i = 0; i < 500; ++i) {
    const HistoryEntry e{.kind = QStringLiteral("added"), .title = QStringLiteral("x")};
    EXPECT_EQ(e.at, kEntryNow);
    EXPECT_TRUE(base36.match(e.id).hasMatch()) << e.id.toStdString();
    // The shared time gives each id the same beginning, so what follows it has to tell the 500
    // entries apart.
    EXPECT_TRUE(e.id.startsWith(toBase36(static_cast<std::uint64_t>(kEntryNow.us()))));
    ids.insert(e.id);
  }
  EXPECT_EQ(ids.size(), 500u);
}

TEST(HistoryEntry, ReadingIsLenientOnTexts) {
  const HistoryEntry e = HistoryEntry::fromJson(parseJson(std::string(R"({"id":42,"title":true,"at":1500.9})")));
  EXPECT_EQ(e.id, QStringLiteral("42"));
  EXPECT_EQ(e.kind, QStringLiteral("other"));
  EXPECT_EQ(HistoryKinds::verb(e.kind), QStringLiteral("Activity"));
  EXPECT_EQ(e.title, QStringLiteral("true"));
  EXPECT_EQ(e.at, Time::fromMs(1500));  // a real is truncated
  EXPECT_EQ(e.detail, QString());
  EXPECT_FALSE(e.ref);
  EXPECT_EQ(e.device, QString());
}

TEST(HistoryEntry, MissingTimeIsTheEpochAndMissingIdIsMadeUp) {
  // Unlike a calendar event, an entry without a time does not take the present moment.
  const HistoryEntry e = HistoryEntry::fromJson(parseJson(std::string(R"({"kind":"done","title":"t"})")));
  EXPECT_EQ(e.at, Time::epoch());
  EXPECT_FALSE(e.id.isEmpty());
}

TEST(HistoryEntry, DamagedTimeOrRefFailsThatEntry) {
  // A number is refused as a ref, although the id 42 above reads as text. 9e18 is numeric but
  // outside the range of dates.
  for (const char* text : {R"({"at":"yesterday"})", R"({"at":[1]})", R"({"at":9e18})", R"({"ref":5})", R"([])"})
    EXPECT_THROW(HistoryEntry::fromJson(parseJson(std::string(text))), JsonFormatError) << text;
}

TEST(HistoryKinds, LabelsAndVisibility) {
  const std::pair<const char*, const char*> labels[] = {
      {"done", "Done"},
      {"undone", "Marked not done"},
      {"added", "Added"},
      {"edited", "Changed"},
      {"deleted", "Deleted"},
      {"restored", "Restored"},
      {"alert", "Alert"},
      {"missed", "Missed alert"},
      {"snoozed", "Snoozed"},
      {"taken", "Taken"},
      {"skipped", "Skipped"},
      {"note-added", "New note"},
      {"note-edited", "Note edited"},
      {"note-deleted", "Note deleted"},
      {"note-restored", "Note restored"},
      {"event-added", "Event added"},
      {"event-edited", "Event changed"},
      {"event-deleted", "Event deleted"},
      {"calendar", "Calendar"},
      {"email", "Email"},
      {"phone", "Phone"},
      {"spoke", "Read out"},
      {"power", "Power"},
      {"ai", "Asked Pindle AI"},
      {"sync", "Sync"},
      {"other", "Activity"},
      {"something-new", "Activity"},
  };
  // something-new stands for a kind without a label of its own: it reads as Activity and is still
  // shown.
  for (const auto& [kind, label] : labels) {
    EXPECT_EQ(HistoryKinds::verb(QString::fromLatin1(kind)), QString::fromLatin1(label)) << kind;
    EXPECT_TRUE(HistoryKinds::shown(QString::fromLatin1(kind))) << kind;
  }
  EXPECT_FALSE(HistoryKinds::shown(QStringLiteral("cleared")));
}
