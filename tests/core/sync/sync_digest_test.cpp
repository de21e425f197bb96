// The digest by which sync tells changed records: SHA-1 of the record's compact
// JSON text, byte for byte what the JSON library writes for its toJson().
#include "core/sync/sync_record.h"

#include "core/state/app_state.h"
#include "support/large_account.h"
#include "support/state_fixture.h"
#include "support/state_items.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

using namespace mp;
using namespace mp::test;

namespace {

// Compact, with non-ASCII characters left as UTF-8. Bytes that are not valid UTF-8 become the
// replacement character; the library's default would throw instead.
QByteArray expectedDigest(const Json& json) {
  const std::string text = json.dump(-1, ' ', false, Json::error_handler_t::replace);
  return QCryptographicHash::hash(QByteArrayView(text.data(), qsizetype(text.size())), QCryptographicHash::Sha1);
}

TEST(SyncDigest, EveryRecordOfALargeAccountDigestsItsLibraryText) {
  StateFixture f;
  AppState& state = loadUnseeded(f);
  fillLargeAccount(state, now());
  std::size_t records = 0;
  for (const auto& [name, collection] : state.syncSnapshot())
    for (const auto& [id, record] : collection) {
      ASSERT_EQ(record.digest(), expectedDigest(record.data())) << name.toStdString() << "/" << id.toStdString();
      ++records;
    }
  // The loops would also pass on an empty snapshot. The count makes sure that the large account
  // was really there.
  EXPECT_GE(records, 17000u);
}

TEST(SyncDigest, EscapesControlCharactersNonBmpTextAndRealsDigestAsTheLibraryWritesThem) {
  StateFixture f;
  AppState& state = loadUnseeded(f);
  const QString texts[] = {
      QStringLiteral("quote \" backslash \\ slash / end"),
      QStringLiteral("line\nbreak\ttab\rreturn\bback\fform"),
      QString(QChar(0x01)) + QChar(0x1f) + QChar(0x7f) + QStringLiteral(" controls"),
      QStringLiteral("caf\u00e9 \u4e2d\u6587 \u00a0"),
      QStringLiteral("laugh \U0001F600 and \U0001D11E"),
      QString(QChar(0xD800)) + QStringLiteral(" lone surrogate"),
      QStringLiteral("exactly eight"),
      QStringLiteral("sixteen chars!!!") + QChar(u'"'),
      QString(),
  };
  for (const QString& text : texts) {
    // The doubled body puts the same characters at other offsets and in a longer string, so an
    // escape is met in more than one position.
    auto note = std::make_shared<Note>(Note{.title = text, .body = text + text, .tags = {text}});
    // These reals are easy to write differently from the library: large and small exponents, a
    // negative zero, a whole number and one that needs 17 digits.
    note->strokes = {Stroke{.p = {0.1, 1e21, -0.0, 2.0, 1.25, 1e-7, 123456789.125}, .w = 0.30000000000000004}};
    state.upsertNote(note);
    state.upsertReminder(std::make_shared<Reminder>(Reminder{.title = text, .notes = text}));
  }
  state.updateSettings([](Settings& s) {
    s.uiScale = 1.1;
    s.widgetOpacity = 1e-3;
  });
  for (const auto& [name, collection] : state.syncSnapshot())
    for (const auto& [id, record] : collection)
      EXPECT_EQ(record.digest(), expectedDigest(record.data())) << name.toStdString() << "/" << id.toStdString();
  // Text converted from a QString is always valid UTF-8, so the records above cannot contain a
  // stray byte such as 0xFF. It is given to the digest directly as JSON.
  EXPECT_EQ(syncDigest(Json{{"a", 0.1}, {"b", "\xff"}}), expectedDigest(Json{{"a", 0.1}, {"b", "\xff"}}));
}

}  // namespace
