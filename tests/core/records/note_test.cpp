/*
 * Pins the JSON form of notes and strokes by comparing written text with golden fixtures and
 * inline literals, then reading that text back. The writing tests go record to tree to compact
 * text, and the reading tests go the other way, so a change on either side shows up. Tests that
 * depend on the current time hold a fake clock, which has to exist before the record is made or
 * read.
 */
#include "core/records/note.h"

#include "support/fake_time.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

using namespace mp;

namespace {
const Time kNoteNow = Time::fromMs(1'700'000'000'000);
}

TEST(Note, DefaultNoteIsWrittenByteForByte) {
  // The clock is fixed before the note is built, so a time taken from it would be the same on each
  // run.
  test::FakeTime ft(kNoteNow);
  const Note n{.id = QStringLiteral("n1")};
  const std::string golden = test::fixtureText(QStringLiteral("records/note_default.json"));
  EXPECT_EQ(dumpCompact(n.toJson()), golden);
  EXPECT_EQ(Note::fromJson(parseJson(golden)), n);
}

TEST(Note, FullNoteIsWrittenByteForByteWithRoundedStrokePoints) {
  const Note n{
      .id = QStringLiteral("n2"),
      .title = QStringLiteral("Trip"),
      .body = QStringLiteral("Pack"),
      .checklist = {ChecklistItem{.id = QStringLiteral("c1"), .text = QStringLiteral("Passport")}},
      .strokes = {Stroke{.p = {12.345, 12.35, 0.25, -0.05, 5, -0.04}, .c = 0xffff0000, .w = 2.5}, Stroke{}},
      .color = 0xff000000,
      .pinned = true,
      .folder = QStringLiteral("Travel"),
      .tags = {QStringLiteral("summer")},
      .archived = true,
      .createdAt = Time::fromMs(1'600'000'000'000),
      .updatedAt = kNoteNow,
  };
  const std::string golden = test::fixtureText(QStringLiteral("records/note_full.json"));
  EXPECT_EQ(dumpCompact(n.toJson()), golden);
  const Note back = Note::fromJson(parseJson(golden));
  // The note read back is compared as text, not with n, because writing has already rounded the
  // stroke points. Writing it again must change nothing more.
  EXPECT_EQ(dumpCompact(back.toJson()), golden);
  // Points keep one decimal and halves go away from zero: 0.25 becomes 0.3 and -0.05 becomes -0.1,
  // while -0.04 becomes 0.
  EXPECT_EQ(back.strokes[0].p, (QList<double>{12.3, 12.4, 0.3, -0.1, 5.0, 0.0}));
}

TEST(Stroke, MissingColourAndWidthReadWhiteAndThree) {
  const Stroke s = Stroke::fromJson(parseJson(std::string(R"({"p":[1,2.5]})")));
  EXPECT_EQ(s.c, 0xffffffffu);
  EXPECT_DOUBLE_EQ(s.w, 3.0);
  EXPECT_EQ(s.p, (QList<double>{1.0, 2.5}));
  // Whole coordinates gain a fraction (1 is written as 1.0), and the colour is written unsigned,
  // so 0xffffffff is 4294967295 and not -1.
  EXPECT_EQ(dumpCompact(s.toJson()), R"({"p":[1.0,2.5],"c":4294967295,"w":3.0})");
}

TEST(Note, EmptyMeansBlankTextsAndNothingElse) {
  EXPECT_TRUE((Note{.title = QStringLiteral("  "), .body = QString()}).isEmpty());
  EXPECT_TRUE((Note{.body = QStringLiteral("\n\t ")}).isEmpty());
  // A stroke or checklist item counts as content by being there, even when it is itself blank.
  EXPECT_FALSE((Note{.title = QStringLiteral("  "), .strokes = {Stroke{}}}).isEmpty());
  EXPECT_FALSE((Note{.checklist = {ChecklistItem{}}}).isEmpty());
  EXPECT_FALSE((Note{.body = QStringLiteral(" x ")}).isEmpty());
}

TEST(Note, ReadWithoutFolderIsInAllNotes) {
  test::FakeTime ft(kNoteNow);
  const Note n = Note::fromJson(parseJson(std::string(R"({"title":"x"})")));
  EXPECT_EQ(n.folder, QStringLiteral("All notes"));
  EXPECT_EQ(n.createdAt, kNoteNow);
  // The clock moves on by three seconds after the read, so touch() must take the time anew to
  // pass.
  ft.advance(seconds(3));
  Note changed = n;
  changed.touch();
  EXPECT_EQ(changed.updatedAt, kNoteNow + seconds(3));
}
