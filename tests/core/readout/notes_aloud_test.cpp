/*
 * Checks how notesAloud picks notes by a choice string, sorts them, and joins a header and the
 * spoken notes with kPauseMark. The fixture's add() dates each note back from a fixed fake time,
 * because both the newest-first order and the "changed" choice depend on updatedAt. A last test
 * covers which choices move the read mark.
 */
#include "core/readout/notes_aloud.h"

#include "core/readout/pause_mark.h"
#include "support/fake_time.h"

#include "support/qstring_printer.h"

#include <gtest/gtest.h>

using namespace mp;
using namespace Qt::StringLiterals;

namespace {

class NotesAloudTest : public ::testing::Test {
 protected:
  test::FakeTime ft{Time::fromLocal(2026, 3, 10, 12, 0)};
  Settings settings;
  QList<std::shared_ptr<Note>> notes;

  // The returned reference lets a test set further fields after the call. It stays valid as the
  // list grows, since the list holds shared pointers and the note itself does not move.
  Note& add(const QString& title, int minutesAgo) {
    auto note = std::make_shared<Note>();
    note->title = title;
    note->updatedAt = now() - minutes(minutesAgo);
    notes.append(note);
    return *note;
  }
  QString read(const QString& choice) { return notesAloud(notes, choice, settings).text; }
  static QString joined(const QStringList& parts) { return parts.join(kPauseMark); }
};

}  // namespace

TEST_F(NotesAloudTest, HeadersForNoNotes) {
  EXPECT_EQ(read(u"all"_s), u"You have no notes yet."_s);
  EXPECT_EQ(read(u"pinned"_s), u"You have no pinned notes."_s);
  EXPECT_EQ(read(u"changed"_s), u"No notes have changed since last time."_s);
  EXPECT_EQ(read(u"folder:Work"_s), u"You have no notes yet."_s);
  EXPECT_EQ(notesAloud(notes, u"all"_s, settings).count, 0);
}

TEST_F(NotesAloudTest, AllReadsLiveNotesNewestFirst) {
  add(u"Old"_s, 30);
  add(u"Binned"_s, 1).deleted = true;
  add(u"Archived"_s, 1).archived = true;
  // With title and body both blank the note is skipped, so the header says 2 and not 3.
  add(u" "_s, 1).body = u"\n"_s;
  add(u"New"_s, 5);
  const NotesAloud all = notesAloud(notes, u"all"_s, settings);
  EXPECT_EQ(all.text, joined({u"Reading 2 notes."_s, u"New."_s, u"Old."_s}));
  EXPECT_EQ(all.count, 2);
  // Dropping "Old" brings out the singular header, and the unknown choice below is read as "all".
  notes.removeFirst();
  EXPECT_EQ(read(u"anything"_s), joined({u"Reading 1 note."_s, u"New."_s}));
}

TEST_F(NotesAloudTest, Pinned) {
  add(u"A"_s, 3).pinned = true;
  EXPECT_EQ(read(u"pinned"_s), joined({u"Your 1 pinned note."_s, u"A."_s}));
  add(u"B"_s, 2).pinned = true;
  add(u"C"_s, 1);
  EXPECT_EQ(read(u"pinned"_s), joined({u"Your 2 pinned notes."_s, u"B."_s, u"A."_s}));
}

TEST_F(NotesAloudTest, ChangedSinceTheMark) {
  add(u"Before"_s, 60);
  add(u"After"_s, 10);
  // Never read: every note has changed.
  EXPECT_EQ(read(u"changed"_s), joined({u"2 notes have changed."_s, u"After."_s, u"Before."_s}));
  // The mark, in milliseconds, falls between the two notes, changed 60 and 10 minutes ago, so just
  // the later one counts.
  settings.noteLastReadAll = (now() - minutes(30)).ms();
  EXPECT_EQ(read(u"changed"_s), joined({u"1 note has changed."_s, u"After."_s}));
  settings.noteLastReadAll = now().ms();
  EXPECT_EQ(read(u"changed"_s), u"No notes have changed since last time."_s);
}

// The folder name is case-sensitive, so W2 in "work" is left out.
TEST_F(NotesAloudTest, FolderMatchesExactly) {
  add(u"W1"_s, 2).folder = u"Work"_s;
  add(u"W2"_s, 1).folder = u"work"_s;
  add(u"W3"_s, 1).folder = u"Work"_s;
  EXPECT_EQ(read(u"folder:Work"_s), joined({u"Reading 2 notes."_s, u"W3."_s, u"W1."_s}));
}

// A pinned or folder reading covers some notes only. If it moved the mark, unread changes
// elsewhere would drop out of the next "changed" reading.
TEST(NotesAloudMark, OnlyAllAndChangedMoveIt) {
  EXPECT_TRUE(notesAloudMarksRead(u"all"_s));
  EXPECT_TRUE(notesAloudMarksRead(u"changed"_s));
  EXPECT_FALSE(notesAloudMarksRead(u"pinned"_s));
  EXPECT_FALSE(notesAloudMarksRead(u"folder:Work"_s));
}
