// Records written straight to compact text must give the very bytes of their
// JSON tree's compact dump: sync compares digests of one with digests of the other.
#include "core/json/compact_json_writer.h"
#include "core/json/json_write.h"
#include "core/records/calendar_event.h"
#include "core/records/note.h"
#include "core/records/reminder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

using namespace mp;

namespace {

// Serialises the record through CompactJsonWriter without building a tree. The writer works on
// `out` itself, so whatever prefix the string starts with must still stand in front of the JSON
// when it is returned.
template <class R>
std::string straightText(const R& record, std::string prefix = {}) {
  std::string out = std::move(prefix);
  CompactJsonWriter writer(out);
  writeJsonObject(writer, record);
  return out;
}

// Both texts come from the same object, so an id or time that a default record is given when made
// cannot differ between them.
template <class R>
void expectSameText(const R& record) {
  EXPECT_EQ(straightText(record), dumpCompact(record.toJson()));
  // The writer appends to what the buffer holds.
  EXPECT_EQ(straightText(record, "x"), "x" + dumpCompact(record.toJson()));
}

// Texts that exercise escaping and UTF-8 conversion: quotes, backslashes, control characters, a
// character outside the 16-bit range and half of a surrogate pair. The list is static, so the
// returned reference stays valid.
const QList<QString>& awkwardTexts() {
  static const QList<QString> texts{
      QString(),
      QStringLiteral("plain words"),
      QStringLiteral("say \"hi\""),
      QStringLiteral("a\\b"),
      QStringLiteral("one\ntwo\tthree\r"),
      QString::fromUtf8("\x01\x1f\x7f/"),
      QStringLiteral("Grüße 🎉 ﬁ"),
      QString(QChar(0xD800)) + QStringLiteral("lone surrogate"),
      QStringLiteral("ends in é"),
      // Texts are checked four characters at a time: one to escape in each place of a group.
      QStringLiteral("abcdefg\"hijk"),
      QStringLiteral("abcde\\fghij"),
      QStringLiteral("abcdefghijklmno\x1f"),
      QStringLiteral("      \x1f   ~~~~"),
      QStringLiteral("abcdefgh\u0080\u00ff\u0100\uffff"),
  };
  return texts;
}

// Sets optional fields and puts numbers at their limits. Values such as interval -3 or weekday 9
// need not make sense as a schedule; they only have to be written alike both ways. A snoozedUntil
// of 0 is a set time and must not be taken for an absent one. The text also serves as a meta key,
// so keys are escaped too.
Reminder reminderWith(const QString& text) {
  return Reminder{
      .id = text,
      .title = text,
      .notes = text,
      .due = Time::fromMs(-1),
      .allDay = true,
      .listId = text,
      .priority = Priority::high,
      .color = std::numeric_limits<Argb>::max(),
      .tags = {text, QStringLiteral("home")},
      .subtasks = {SubTask{.id = text, .text = text, .done = true}, SubTask{.id = QStringLiteral("s2")}},
      .repeat = RepeatRule{.freq = RepeatFreq::weekly,
                           .interval = -3,
                           .weekdays = {1, 7, 9},
                           .until = Time::fromMs(8'640'000'000'000'000),
                           .count = 0},
      .offsets = QList<int>{std::numeric_limits<int>::min(), 0, 1440},
      .profileId = text,
      .done = true,
      .completedAt = Time::fromMs(1),
      .createdAt = Time::fromMs(-8'640'000'000'000'000),
      .updatedAt = Time::fromMs(1'700'000'000'123),
      .snoozedUntil = Time::fromMs(0),
      .pinned = true,
      .deleted = true,
      .occurrence = std::numeric_limits<int>::max(),
      .kind = ItemKind::medication,
      .meta = {{text, text}, {QStringLiteral("dose"), QStringLiteral("2")}},
  };
}

// The points mix rounding cases with very large and very small numbers, where number formatting
// most easily differs between two writers. The second stroke has an empty point list.
Note noteWith(const QString& text) {
  return Note{
      .id = text,
      .title = text,
      .body = text,
      .checklist = {ChecklistItem{.id = text, .text = text}},
      .strokes = {Stroke{.p = {12.345, 12.35, 0.25, -0.05, 5, -0.04, 1e21, 1e-7, 0.1}, .c = 0, .w = 2.5},
                  Stroke{.p = {}, .w = 1e300}},
      .color = 0xff000000,
      .pinned = true,
      .folder = text,
      .tags = {text},
      .archived = true,
      .deleted = true,
      .createdAt = Time::fromMs(0),
      .updatedAt = Time::fromMs(1'700'000'000'000),
  };
}

// The exdates reach both ends of the 64-bit range, where a detour through double would lose
// digits. Negative times stand for moments before 1970.
CalendarEvent eventWith(const QString& text) {
  return CalendarEvent{
      .id = text,
      .sourceId = text,
      .title = text,
      .start = Time::fromMs(-86'400'000),
      .end = Time::fromMs(1'700'000'000'000),
      .allDay = true,
      .location = text,
      .description = text,
      .repeat = RepeatRule{.freq = RepeatFreq::monthly, .until = Time::fromMs(-5)},
      .deleted = true,
      .updatedAt = Time::fromMs(42),
      .exdates = {std::numeric_limits<std::int64_t>::min(), -1, 0, std::numeric_limits<std::int64_t>::max()},
  };
}

}  // namespace

// Default records cover what the filled ones cannot: unset optional values, empty lists and a
// reminder's empty meta, which is left out of the tree.
TEST(RecordCompactText, DefaultRecordsMatchTheirTreesText) {
  expectSameText(Reminder{});
  expectSameText(Note{});
  expectSameText(CalendarEvent{});
}

TEST(RecordCompactText, EveryFieldWithAwkwardTextsMatchesTheTreesText) {
  for (const QString& text : awkwardTexts()) {
    // Names the text in a failure message, since all the loop's checks fail at the same source
    // line.
    SCOPED_TRACE(text.toStdString());
    expectSameText(reminderWith(text));
    expectSameText(noteWith(text));
    expectSameText(eventWith(text));
  }
}
