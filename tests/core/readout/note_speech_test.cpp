/*
 * Pins down the text that noteSpeech builds from a note's title, body, checklist and drawing, as
 * far as the settings allow. The fixture holds the settings and two builders, so a test names just
 * the parts it needs. GoogleTest makes a fresh fixture for each test, so a changed setting lasts
 * for the later lines of that test but does not reach the next.
 */
#include "core/readout/note_speech.h"

#include "support/fake_time.h"

#include "support/qstring_printer.h"

#include <gtest/gtest.h>

using namespace mp;
using namespace Qt::StringLiterals;

namespace {

class NoteSpeech : public ::testing::Test {
 protected:
  test::FakeTime ft;
  Settings settings;

  static ChecklistItem item(const QString& text, bool done = false) {
    ChecklistItem i;
    i.text = text;
    i.done = done;
    return i;
  }
  static Note note(const QString& title, const QString& body = {}, QList<ChecklistItem> checklist = {},
                   QList<Stroke> strokes = {}) {
    Note n;
    n.title = title;
    n.body = body;
    n.checklist = std::move(checklist);
    n.strokes = std::move(strokes);
    return n;
  }
};

}  // namespace

TEST_F(NoteSpeech, BlankTitleIsAnUntitledNote) {
  EXPECT_EQ(noteSpeech(note(u"  "_s, u"Milk"_s), settings), u"Untitled note. Milk"_s);
}

// A single line break becomes a comma and a run of them one full stop, so "milk\n\n\nbread" reads
// "milk. bread". The break at the very end adds nothing.
TEST_F(NoteSpeech, FullBodyJoinsParagraphsAndLines) {
  EXPECT_EQ(noteSpeech(note(u"Trip"_s, u"A\n\nB"_s), settings), u"Trip. A. B"_s);
  EXPECT_EQ(noteSpeech(note(u"Trip"_s, u"eggs\nmilk\n\n\nbread\njam\n"_s), settings),
            u"Trip. eggs, milk. bread, jam"_s);
}

TEST_F(NoteSpeech, TitlesModeStopsAfterTheTitle) {
  settings.noteReadMode = NoteReadMode::titles;
  EXPECT_EQ(noteSpeech(note(u"Trip"_s, u"A"_s, {item(u"x"_s)}), settings), u"Trip."_s);
}

TEST_F(NoteSpeech, SummaryModeReadsTheFirstLineUpTo240Units) {
  settings.noteReadMode = NoteReadMode::summary;
  EXPECT_EQ(noteSpeech(note(u"T"_s, u"first\nsecond"_s), settings), u"T. first"_s);
  const QString line(300, u'a');
  EXPECT_EQ(noteSpeech(note(u"T"_s, line + u"\nmore"_s), settings),
            u"T. "_s + QString(240, u'a') + QChar(0x2026));
  // A pair straddling the cut is left out whole.
  const QString emoji = QString(239, u'a') + u"\U0001F600"_s + QString(20, u'b');
  // The emoji takes the 240th and 241st units, so just the 239 letters before it fit.
  EXPECT_EQ(noteSpeech(note(u"T"_s, emoji), settings), u"T. "_s + QString(239, u'a') + QChar(0x2026));
}

TEST_F(NoteSpeech, Checklist) {
  const Note list = note(u"Shop"_s, {}, {item(u" eggs "_s), item(u"milk"_s, true), item(u" "_s), item(u"jam"_s)});
  // Of four items, the ticked one and the blank one are not counted, which leaves two, read
  // without their outer spaces.
  EXPECT_EQ(noteSpeech(list, settings), u"Shop. 2 items to do: eggs, jam."_s);
  const Note one = note(u"Shop"_s, {}, {item(u"eggs"_s), item(u"milk"_s, true)});
  EXPECT_EQ(noteSpeech(one, settings), u"Shop. One item to do: eggs."_s);
  settings.noteReadDoneItems = true;
  EXPECT_EQ(noteSpeech(one, settings), u"Shop. One item to do: eggs. Done: milk."_s);
  // Done items are still switched on from above, yet turning the checklist off silences them as
  // well.
  settings.noteReadChecklist = false;
  EXPECT_EQ(noteSpeech(one, settings), u"Shop."_s);
}

TEST_F(NoteSpeech, ChecklistAllDone) {
  const Note done = note(u"Shop"_s, {}, {item(u"eggs"_s, true)});
  EXPECT_EQ(noteSpeech(done, settings), u"Shop. Checklist all done."_s);
  // A blank open item does not count as something to do, so this list passes as all done. Once
  // done items are read there is no text to name, and just the title remains.
  const Note blank = note(u"Shop"_s, {}, {item(u" "_s), item({}, true)});
  EXPECT_EQ(noteSpeech(blank, settings), u"Shop. Checklist all done."_s);
  settings.noteReadDoneItems = true;
  EXPECT_EQ(noteSpeech(done, settings), u"Shop. Done: eggs."_s);
  EXPECT_EQ(noteSpeech(blank, settings), u"Shop."_s);
}

TEST_F(NoteSpeech, DrawingOnly) {
  EXPECT_EQ(noteSpeech(note(u"Sketch"_s, {}, {}, {Stroke{}}), settings),
            u"Sketch. This note has a drawing."_s);
  // Any body text takes the place of the remark about the drawing.
  EXPECT_EQ(noteSpeech(note(u"Sketch"_s, u"see"_s, {}, {Stroke{}}), settings), u"Sketch. see"_s);
}
