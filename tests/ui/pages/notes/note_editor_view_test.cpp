/*
 * Runs the note editor as a live widget against a real state with a fake clock, a fake recogniser
 * and a presenter that gives scripted answers. A test adds a note, opens an editor on its id, acts
 * through named child widgets, moves the clock and reads the note back from the state. The rules
 * under test concern when an edit is stored: typing and drawing wait for a quiet period, ticks and
 * menu choices go in at once, and closing stores what is left. Presenter answers must be queued
 * before the click that asks for them. A last test compares the pad's cached picture with a full
 * drawing.
 */
#include "ui/pages/notes/note_editor_view.h"

#include "core/dictation/dictation.h"
#include "core/records/note.h"
#include "core/state/app_state.h"
#include "support/fakes/fake_recogniser.h"
#include "support/qstring_printer.h"
#include "support/view_fixture.h"
#include "ui/pages/notes/checklist_row.h"
#include "ui/pages/notes/growing_plain_text.h"
#include "ui/pages/notes/notes_page_view.h"
#include "ui/pages/notes/sketch_pad.h"
#include "ui/pages/notes/sketch_painter.h"
#include "ui/theme/theme_style.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace mp;

namespace {

class NoteEditorTest : public ::testing::Test {
 protected:
  // Sets the dictation service before any editor is made from the context. The counter goes up for
  // each change signal that includes notes, which is how the tests tell one store from two.
  NoteEditorTest() {
    v.context.services.dictation = &dictation;
    QObject::connect(&v.state(), &AppState::changed, &v.state(), [this](Collections c) {
      if (c.testFlag(Collection::notes)) ++noteChanges;
    });
  }
  NotePtr add(Note n) {
    auto note = std::make_shared<Note>(std::move(n));
    v.state().upsertNote(note);
    // Reset after the insert, so a test counts just the changes made after its setup.
    noteChanges = 0;
    return note;
  }
  // Looks the note up in the state by id each time, because a store or a sync may put another
  // object in place of the one add returned. Notes in the bin are found too.
  NotePtr find(const QString& id) {
    for (const NotePtr& n : v.state().notes())
      if (n->id == id) return n;
    return nullptr;
  }
  // Returns an owned editor, so resetting the pointer or leaving the scope is what closes it. The
  // callback counts requests to close and does not destroy anything itself.
  std::unique_ptr<NoteEditor> open(const QString& id) {
    auto editor = std::make_unique<NoteEditor>(v.context, id, [this] { ++closes; });
    editor->resize(640, 720);
    editor->show();
    // Keyboard focus needs an active window; without this the hasFocus checks could fail.
    QApplication::setActiveWindow(editor.get());
    test::ViewFixture::nextTurn();
    return editor;
  }
  // Records a named failure when the child is missing, so the log says which one it was before the
  // caller uses the pointer.
  template <class W>
  static W* child(QWidget* in, const QString& name) {
    W* w = in->findChild<W*>(name);
    EXPECT_NE(w, nullptr) << name.toStdString();
    return w;
  }
  static ChecklistRow* row(NoteEditor& e, const QString& itemId) {
    return child<ChecklistRow>(&e, QStringLiteral("item.") + itemId);
  }
  // Moves the fake clock and then runs a turn of events, so that timers which have come due can
  // act.
  void advance(Duration d) {
    v.f.time.advance(d);
    test::ViewFixture::nextTurn();
  }

  test::ViewFixture v;
  test::FakeRecogniser recogniser;
  // Holds the recogniser declared above it, so the two must stay in this order.
  Dictation dictation{recogniser};
  int noteChanges = 0;
  int closes = 0;
};

TEST_F(NoteEditorTest, TypingStoresOnce500msAfterTheLastChangeOtherChangesAtOnce) {
  const NotePtr n = add({.checklist = {ChecklistItem{.text = "Milk"}}});
  const QString milk = n->checklist[0].id;
  auto editor = open(n->id);
  auto* title = child<QLineEdit>(editor.get(), "noteTitle");
  title->setFocus();
  // Each letter starts the wait again. The 300 ms pauses stay below 500 ms, so nothing is stored
  // while typing goes on. After the last letter the loop's own 300 ms and the next 199 ms make
  // 499; one more millisecond triggers the store.
  for (const QChar c : QStringLiteral("Shopping")) {
    QTest::keyClick(title, c.toLatin1());
    advance(milliseconds(300));
  }
  EXPECT_EQ(noteChanges, 0);
  advance(milliseconds(199));
  EXPECT_EQ(noteChanges, 0);
  advance(milliseconds(1));
  EXPECT_EQ(noteChanges, 1);
  EXPECT_EQ(find(n->id)->title, "Shopping");
  // No second store follows once the text is in.
  advance(seconds(5));
  EXPECT_EQ(noteChanges, 1);

  // A tick stores at once.
  row(*editor, milk)->box()->click();
  // Checked without moving the clock, which is what shows that the tick did not wait.
  EXPECT_EQ(noteChanges, 2);
  EXPECT_TRUE(find(n->id)->checklist[0].done);
  EXPECT_TRUE(row(*editor, milk)->field()->font().strikeOut());

  // Enter makes a focused empty item after this one and stores nothing by itself.
  QLineEdit* field = row(*editor, milk)->field();
  field->setFocus();
  QTest::keyClick(field, Qt::Key_Return);
  test::ViewFixture::nextTurn();
  ASSERT_EQ(editor->note().checklist.size(), 2);
  const QString added = editor->note().checklist[1].id;
  EXPECT_TRUE(row(*editor, added)->field()->hasFocus());
  advance(seconds(1));
  EXPECT_EQ(noteChanges, 2);
  // The editor already has two items and the state still has one: the empty item lives in the
  // editor alone until something is typed into it.
  EXPECT_EQ(find(n->id)->checklist.size(), 1);
  QTest::keyClicks(row(*editor, added)->field(), "Eggs");
  advance(NoteEditor::kStoreDelay);
  EXPECT_EQ(noteChanges, 3);
  ASSERT_EQ(find(n->id)->checklist.size(), 2);
  EXPECT_EQ(find(n->id)->checklist[1].text, "Eggs");

  // The row of Milk is the same widget after the other changed; × removes and stores.
  child<QToolButton>(row(*editor, milk), "remove")->click();
  test::ViewFixture::nextTurn();
  // One more than before, again with no time passed.
  EXPECT_EQ(noteChanges, 4);
  EXPECT_EQ(find(n->id)->checklist.size(), 1);
  EXPECT_EQ(editor->findChild<ChecklistRow*>(QStringLiteral("item.") + milk), nullptr);
}

TEST_F(NoteEditorTest, ClosingPurgesAnEmptyNoteAndStoresAndReadsAnyOtherOnce) {
  v.state().updateSettings([](Settings& s) {
    s.noteReadOnClose = true;
    s.readWordsOther = 0;
  });
  // One empty checklist item is not an empty note.
  const NotePtr item = add({.checklist = {ChecklistItem{}}});
  // A title of blanks alone counts as empty, so this note is the one to be purged.
  const NotePtr blank = add({.title = "  "});
  const NotePtr read = add({.title = "Gate code", .body = "4711"});
  // Opens and closes in one statement: the temporary editor is destroyed by reset.
  open(item->id).reset();
  open(blank->id).reset();
  EXPECT_NE(find(blank->id), nullptr);  // removed after the editor is gone, not inside it
  test::ViewFixture::nextTurn();
  EXPECT_NE(find(item->id), nullptr);
  EXPECT_EQ(find(blank->id), nullptr);

  const Time opened = find(read->id)->updatedAt;
  // Time has to pass here, or the later updatedAt could not be told from the first.
  advance(minutes(3));
  const qsizetype spokenBefore = v.voice.system.spoken.size();  // the note of one item was read too
  noteChanges = 0;
  open(read->id).reset();
  test::ViewFixture::nextTurn();
  EXPECT_EQ(noteChanges, 0);  // stored without telling
  EXPECT_GT(find(read->id)->updatedAt, opened);
  // Reading starts some time after closing, so the clock has to move before the spoken texts are
  // counted.
  advance(seconds(10));
  ASSERT_EQ(v.voice.system.spoken.size(), spokenBefore + 1);
  EXPECT_TRUE(v.voice.system.spoken.last().contains("Gate code")) << v.voice.system.spoken.last().toStdString();
}

TEST_F(NoteEditorTest, ANewNoteClosedUntouchedLeavesNothingOnThePage) {
  add({.title = "Kept"});
  auto page = std::make_unique<NotesPage>(PageContext{.view = v.context});
  page->resize(1360, 800);
  page->show();
  test::ViewFixture::nextTurn();
  page->newNote();
  test::ViewFixture::nextTurn();
  ASSERT_NE(page->openNote(), nullptr);
  // The new note is in the state as soon as it is opened, which is why closing it untouched has to
  // take it out again.
  EXPECT_EQ(v.state().notes().size(), 2);
  child<QToolButton>(page->openNote(), "noteClose")->click();
  test::ViewFixture::nextTurn();
  // The page lets its editor go later, as the event loop would.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  test::ViewFixture::nextTurn();
  EXPECT_EQ(page->openNote(), nullptr);
  EXPECT_EQ(v.state().notes().size(), 1);
  EXPECT_EQ(page->snapshot().count, 1);
}

TEST_F(NoteEditorTest, ArchiveAndDeleteCloseAndTakeTheNoteOutOfTheList) {
  const NotePtr a = add({.title = "Old plan"});
  const NotePtr b = add({.title = "Wrong idea"});
  {
    auto editor = open(a->id);
    // Queued first, because the click opens the menu, which takes its answer from the presenter.
    v.presenter.answer(QStringLiteral("archive"));
    child<QToolButton>(editor.get(), "noteMore")->click();
    test::ViewFixture::nextTurn();
    EXPECT_EQ(closes, 1);
  }
  test::ViewFixture::nextTurn();
  EXPECT_TRUE(find(a->id)->archived);
  {
    auto editor = open(b->id);
    // Typed and not yet stored when the note is deleted. The end of this scope closes the editor,
    // which must save the letter without lifting the note out of the bin.
    QTest::keyClicks(child<QLineEdit>(editor.get(), "noteTitle"), "!");
    v.presenter.answer(QStringLiteral("delete"));
    child<QToolButton>(editor.get(), "noteMore")->click();
    test::ViewFixture::nextTurn();
    EXPECT_EQ(closes, 2);
  }
  test::ViewFixture::nextTurn();
  EXPECT_TRUE(find(b->id)->deleted);  // closing stored the last letter and kept it in the bin
  EXPECT_EQ(find(b->id)->title, "Wrong idea!");
  // The archived note still counts as live; only the one in the bin drops out.
  EXPECT_EQ(v.state().liveNotes().size(), 1);
}

TEST_F(NoteEditorTest, RoseShowsItsLightPaperAndStoresTheDarkValue) {
  v.theme = buildTheme(Settings{}, Brightness::light);
  const NotePtr n = add({.title = "Paper"});
  auto editor = open(n->id);
  // The menu's key for a colour is its stored dark value written as a decimal number.
  v.presenter.answer(QString::number(0xFF3A1F2Au));
  child<QToolButton>(editor.get(), "noteColour")->click();
  test::ViewFixture::nextTurn();
  EXPECT_EQ(find(n->id)->color, 0xFF3A1F2Au);
  // Reads a pixel two in from the bottom right corner, where the bare paper is expected, to see
  // the colour as painted and not just as stored.
  EXPECT_EQ(editor->grab().toImage().pixel(editor->width() - 2, editor->height() - 2), 0xFFFFE4EAu);
  v.presenter.answer(QStringLiteral("0"));
  child<QToolButton>(editor.get(), "noteColour")->click();
  test::ViewFixture::nextTurn();
  // The key "0" stands for the default and clears the colour, so the note holds none at all
  // instead of a colour of value 0.
  EXPECT_FALSE(find(n->id)->color);
}

TEST_F(NoteEditorTest, MoveToFolderRemindAndPinStoreAtOnce) {
  // Gives the state a second folder, so that the dialog has a "Work" button to press.
  add({.title = "Elsewhere", .folder = "Work"});
  const NotePtr n = add({.body = "Ring the plumber"});
  v.f.time.advanceTo(Time::fromLocal(2026, 12, 16, 23, 30));
  auto editor = open(n->id);

  v.presenter.onDialog = [](QDialog* d) { d->findChild<QPushButton*>(QStringLiteral("folder.Work"))->click(); };
  // Two answers are queued for one click: first the entry picked in the menu, then the result of
  // the folder dialog.
  v.presenter.answer(QStringLiteral("folder"));
  v.presenter.answer(1);
  child<QToolButton>(editor.get(), "noteMore")->click();
  test::ViewFixture::nextTurn();
  EXPECT_EQ(find(n->id)->folder, "Work");
  EXPECT_TRUE(child<QLabel>(editor.get(), "noteEdited")->text().endsWith(" · Work"));

  v.presenter.onDialog = [](QDialog* d) {
    auto* typed = d->findChild<QLineEdit*>(QStringLiteral("newFolder"));
    // A name of blanks alone must not become a folder, so Enter here leaves the note in "Work".
    typed->setText("   ");
    Q_EMIT typed->returnPressed();
  };
  v.presenter.answer(QStringLiteral("folder"));
  v.presenter.answer(0);
  child<QToolButton>(editor.get(), "noteMore")->click();
  test::ViewFixture::nextTurn();
  EXPECT_EQ(find(n->id)->folder, "Work");

  v.presenter.answer(QStringLiteral("remind"));
  // Answers the snackbar that follows: its button is not pressed.
  v.presenter.answer(false);
  child<QToolButton>(editor.get(), "noteMore")->click();
  test::ViewFixture::nextTurn();
  ReminderPtr made;
  // The reminder is found by its notes, which hold the body of the note, as its id is not known
  // here.
  for (const ReminderPtr& r : v.state().reminders())
    if (r->notes == "Ring the plumber") made = r;
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->title, "Note reminder");
  // The clock was set to 23:30, so the start of the next hour falls on the following day.
  EXPECT_EQ(made->due, Time::fromLocal(2026, 12, 17, 0, 0));
  EXPECT_EQ(v.presenter.asked().last(), "snackbar: Reminder added for 1 hour from now. Edit it in Reminders.");

  child<QToolButton>(editor.get(), "notePin")->click();
  EXPECT_TRUE(find(n->id)->pinned);
  EXPECT_EQ(child<QToolButton>(editor.get(), "notePin")->toolTip(), "Unpin from widget");
}

TEST_F(NoteEditorTest, ANoteFromSyncIsTakenOverButTextTypedSinceTheLastStoreStays) {
  const NotePtr n = add({.title = "Trip", .body = "Train at 9"});
  auto editor = open(n->id);
  // Stands in for a sync: a changed copy replaces the stored note, then a turn of events lets the
  // editor notice.
  auto arrive = [&](Note changed) {
    auto copy = std::make_shared<Note>(std::move(changed));
    v.state().upsertNote(copy);
    test::ViewFixture::nextTurn();
  };
  Note fromPhone = *find(n->id);
  fromPhone.title = "Trip to Oslo";
  fromPhone.checklist = {ChecklistItem{.text = "Tickets"}};
  // Nothing has been typed yet, so the editor takes over the whole incoming note, title and
  // checklist included.
  arrive(fromPhone);
  EXPECT_EQ(child<QLineEdit>(editor.get(), "noteTitle")->text(), "Trip to Oslo");
  EXPECT_EQ(editor->note().checklist.size(), 1);

  auto* body = child<GrowingPlainText>(editor.get(), "noteBody");
  body->setFocus();
  body->moveCursor(QTextCursor::End);
  // The clock does not move after this, so the words are still waiting to be stored when the next
  // version arrives.
  QTest::keyClicks(body, " sharp");
  Note again = *find(n->id);
  // This version clashes with the waiting text in the body and brings a new pinned flag with no
  // clash. The body keeps what was typed and the flag is taken over, so the later store contains
  // both.
  again.body = "Train at 10";
  again.pinned = true;
  arrive(again);
  EXPECT_EQ(body->toPlainText(), "Train at 9 sharp");
  advance(NoteEditor::kStoreDelay);
  const NotePtr stored = find(n->id);
  EXPECT_EQ(stored->body, "Train at 9 sharp");
  EXPECT_EQ(stored->title, "Trip to Oslo");
  EXPECT_TRUE(stored->pinned);
  ASSERT_EQ(stored->checklist.size(), 1);
}

TEST_F(NoteEditorTest, ANoteGoneFromTheStateIsNotStoredAgain) {
  const NotePtr n = add({.title = "Binned"});
  // The note is in the bin when the editor opens and is then purged with typed text still waiting.
  // Neither the delayed store nor the one on closing may bring it back.
  v.state().deleteNote(n);
  auto editor = open(n->id);
  QTest::keyClicks(child<QLineEdit>(editor.get(), "noteTitle"), " twice");
  v.state().purgeNote(find(n->id));
  // Longer than the store delay, so the waiting store has had its chance before the editor closes.
  advance(seconds(1));
  editor.reset();
  test::ViewFixture::nextTurn();
  EXPECT_EQ(find(n->id), nullptr);
}

TEST_F(NoteEditorTest, DictationJoinsPhrasesAndALatePhraseFindsNoEditor) {
  const NotePtr n = add({.body = "Shopping"});
  auto editor = open(n->id);
  child<QToolButton>(editor.get(), "noteDictate")->click();
  // Listening begins only after this delay, not with the click.
  advance(NoteEditor::kDictationDelay);
  ASSERT_TRUE(dictation.listening());
  EXPECT_EQ(child<QToolButton>(editor.get(), "noteDictate")->toolTip(), "Stop dictating");
  // A result that is not final is shown in the label as it comes and does not touch the note.
  recogniser.sendResult("buy bread", false);
  test::ViewFixture::nextTurn();
  EXPECT_EQ(child<QLabel>(editor.get(), "noteDictation")->text(), "🎙 buy bread");
  // The final result replaces the partial one instead of adding to it. The spoken words "new item"
  // split it in three: the first part joins the body, the others become items, and each part
  // begins with a capital.
  recogniser.sendResult("buy bread new item milk new item eggs", true);
  test::ViewFixture::nextTurn();
  EXPECT_EQ(child<GrowingPlainText>(editor.get(), "noteBody")->toPlainText(), "Shopping Buy bread");
  ASSERT_EQ(editor->note().checklist.size(), 2);
  EXPECT_EQ(editor->note().checklist[0].text, "Milk");
  EXPECT_EQ(editor->note().checklist[1].text, "Eggs");
  advance(NoteEditor::kStoreDelay);
  EXPECT_EQ(find(n->id)->checklist.size(), 2);

  // Closing stops dictation; a phrase the recogniser still sends reaches nothing.
  editor.reset();
  test::ViewFixture::nextTurn();
  recogniser.sendResult("too late", true);
  test::ViewFixture::nextTurn();
  EXPECT_EQ(find(n->id)->body, "Shopping Buy bread");
}

TEST_F(NoteEditorTest, DictationThatCannotStartSaysSo) {
  // Makes the recogniser refuse to start, so that the editor has to report it.
  recogniser.scriptInitialise(false);
  const NotePtr n = add({.title = "Quiet"});
  auto editor = open(n->id);
  v.presenter.answer(false);
  child<QToolButton>(editor.get(), "noteDictate")->click();
  advance(NoteEditor::kDictationDelay);
  // Only the prefix is compared, because the wording of the message is not the concern of this
  // test.
  EXPECT_TRUE(v.presenter.asked().last().startsWith("snackbar: ")) << v.presenter.asked().last().toStdString();
  EXPECT_EQ(find(n->id)->body, "");
}

TEST_F(NoteEditorTest, PastedTextStaysPlain) {
  const NotePtr n = add({.title = "Paste"});
  auto editor = open(n->id);
  auto* mime = new QMimeData;
  // The clipboard carries the same words as markup and as plain text. The body must take the plain
  // form, so no bold text or image gets into the note. The clipboard takes ownership of the
  // object.
  mime->setHtml(QStringLiteral("<b>bold</b> <img src=\"x.png\">move"));
  mime->setText(QStringLiteral("bold move"));
  QApplication::clipboard()->setMimeData(mime);
  auto* body = child<GrowingPlainText>(editor.get(), "noteBody");
  body->paste();
  EXPECT_EQ(body->toPlainText(), "bold move");
  advance(NoteEditor::kStoreDelay);
  EXPECT_EQ(find(n->id)->body, "bold move");
}

TEST_F(NoteEditorTest, CursorFocusAndSelectionSurviveAnotherNoteAndTheMinute) {
  const NotePtr n = add({.title = "Letter", .body = "Dear Anna,\nthanks for the books."});
  auto page = std::make_unique<NotesPage>(PageContext{.view = v.context});
  page->resize(1360, 800);
  page->show();
  QApplication::setActiveWindow(page.get());
  page->openNoteById(n->id);
  test::ViewFixture::nextTurn();
  NoteEditor* editor = page->openNote();
  ASSERT_NE(editor, nullptr);
  auto* body = child<GrowingPlainText>(editor, "noteBody");
  body->setFocus();
  QTextCursor cursor = body->textCursor();
  cursor.setPosition(5);
  // Position 5 is the anchor and 9 the cursor, which selects "Anna" in "Dear Anna,". Both ends are
  // checked later through the selected text and the position.
  cursor.setPosition(9, QTextCursor::KeepAnchor);
  body->setTextCursor(cursor);

  // A change to another note and a passing minute each give the page cause to update; neither may
  // rebuild the open editor.
  add({.title = "From the phone"});
  test::ViewFixture::nextTurn();
  advance(minutes(1));
  // An ASSERT, since with a different editor the body pointer used below would no longer be valid.
  ASSERT_EQ(page->openNote(), editor);
  EXPECT_TRUE(body->hasFocus());
  EXPECT_EQ(body->textCursor().selectedText(), "Anna");
  EXPECT_EQ(body->textCursor().position(), 9);
}

TEST_F(NoteEditorTest, ThePadDrawsErasesAndAPadWithoutSizeTakesNothing) {
  const NotePtr n = add({.title = "Sketch", .strokes = {Stroke{.p = {100, 100}, .c = 0xFF3DD68C, .w = 5}}});
  auto editor = open(n->id);
  // The pen starts with the colour of the note's last stroke.
  EXPECT_EQ(editor->penColour(), 0xFF3DD68Cu);
  child<QWidget>(editor.get(), "sketchPreview");
  child<QToolButton>(editor.get(), "noteDraw")->click();
  test::ViewFixture::nextTurn();
  ASSERT_TRUE(editor->drawing());
  auto* pad = child<SketchPad>(editor.get(), "sketchPad");
  const QSizeF size = pad->size();

  // A stroke is in the note from its first point on, and may leave the pad.
  QTest::mousePress(pad, Qt::LeftButton, {}, QPoint(int(size.width() / 2), int(size.height() / 2)));
  EXPECT_EQ(editor->note().strokes.size(), 2);
  // Built by hand, because the move has to carry the left button as held and lie 40 pixels beyond
  // the right edge.
  QMouseEvent move(QEvent::MouseMove, QPointF(size.width() + 40, size.height() / 2), QPointF(), Qt::NoButton,
                   Qt::LeftButton, {});
  QApplication::sendEvent(pad, &move);
  QTest::mouseRelease(pad, Qt::LeftButton, {}, QPoint(int(size.width()) + 40, int(size.height() / 2)));
  const Stroke& drawn = editor->note().strokes.last();
  // Four numbers are two points, the press and the move; the release adds none.
  ASSERT_EQ(drawn.p.size(), 4);
  // The middle of the pad is 500 on the canvas. The tolerance covers the rounding to whole pixels.
  EXPECT_NEAR(drawn.p[0], 500, 3);
  EXPECT_GT(drawn.p[2], 1000);
  EXPECT_EQ(drawn.c, 0xFF3DD68Cu);
  // Drawing waits for the same delay as typing, so nothing is stored yet.
  EXPECT_EQ(noteChanges, 0);
  advance(NoteEditor::kStoreDelay);
  EXPECT_EQ(find(n->id)->strokes.size(), 2);

  // The eraser takes the dot under it and reports a change even where it finds none.
  child<QToolButton>(editor.get(), "eraser")->click();
  // The dot lies at 100 of 1000 on each axis, a tenth of the pad's width and height.
  const QPoint dot(int(size.width() * 0.1), int(size.height() * 0.1));
  // The eraser starts in the bottom left corner, where there is nothing to take, and reaches the
  // dot with the move.
  QTest::mousePress(pad, Qt::LeftButton, {}, QPoint(2, int(size.height()) - 2));
  QMouseEvent across(QEvent::MouseMove, QPointF(dot), QPointF(), Qt::NoButton, Qt::LeftButton, {});
  QApplication::sendEvent(pad, &across);
  QTest::mouseRelease(pad, Qt::LeftButton, {}, dot);
  EXPECT_EQ(editor->note().strokes.size(), 1);
  advance(NoteEditor::kStoreDelay);
  EXPECT_EQ(find(n->id)->strokes.size(), 1);

  // Without width the pad starts nothing.
  child<QToolButton>(editor.get(), "eraser")->click();
  // With no width a pixel cannot be turned into a canvas position. The eraser was switched off
  // just before, so a working pad would have started a stroke here.
  pad->setFixedWidth(0);
  QTest::mousePress(pad, Qt::LeftButton, {}, QPoint(0, 10));
  QTest::mouseRelease(pad, Qt::LeftButton, {}, QPoint(0, 10));
  EXPECT_EQ(editor->note().strokes.size(), 1);
}

TEST_F(NoteEditorTest, UndoAndClearStoreAtOnceAndClearingCanBeUndone) {
  const NotePtr n = add({.strokes = {Stroke{.p = {100, 100}}, Stroke{.p = {200, 200}}, Stroke{.p = {300, 300}}}});
  auto editor = open(n->id);
  editor->setDrawing(true);
  test::ViewFixture::nextTurn();
  child<QToolButton>(editor.get(), "undoStroke")->click();
  EXPECT_EQ(noteChanges, 1);
  // Undo takes the last of the three strokes, and the store happens without the clock moving.
  EXPECT_EQ(find(n->id)->strokes.size(), 2);

  // Keeps the message open, so that its button can be pressed after the cleared state has been
  // checked.
  v.presenter.holdSnackbar();
  child<QToolButton>(editor.get(), "clearDrawing")->click();
  test::ViewFixture::nextTurn();
  EXPECT_EQ(find(n->id)->strokes.size(), 0);
  EXPECT_FALSE(child<QToolButton>(editor.get(), "undoStroke")->isEnabled());
  EXPECT_FALSE(child<QToolButton>(editor.get(), "clearDrawing")->isEnabled());
  EXPECT_EQ(v.presenter.asked().last(), "snackbar: Drawing cleared");
  v.presenter.pressSnackbar();
  test::ViewFixture::nextTurn();
  // Back come the two strokes present before clearing, not the one undone earlier.
  EXPECT_EQ(find(n->id)->strokes.size(), 2);
  EXPECT_TRUE(child<QToolButton>(editor.get(), "clearDrawing")->isEnabled());
}

TEST_F(NoteEditorTest, ThePreviewOpensDrawingAndDoneClosesItWithoutStoring) {
  const NotePtr n = add({.title = "Map", .strokes = {Stroke{.p = {100, 100, 900, 900}}}, .color = 0xFFFFE4EA});
  auto editor = open(n->id);
  // A light value on dark paper shows as its dark twin.
  EXPECT_EQ(editor->grab().toImage().pixel(editor->width() - 2, editor->height() - 2), 0xFF3A1F2Au);
  auto* preview = child<QWidget>(editor.get(), "sketchPreview");
  QTest::mouseClick(preview, Qt::LeftButton, {}, preview->rect().center());
  EXPECT_TRUE(editor->drawing());
  EXPECT_EQ(child<QToolButton>(editor.get(), "noteDraw")->toolTip(), "Stop drawing");
  child<QPushButton>(editor.get(), "drawDone")->click();
  EXPECT_FALSE(editor->drawing());
  // Going in and out of drawing changes nothing in the note, so no store may follow.
  EXPECT_EQ(noteChanges, 0);
}

// The pad keeps finished strokes as one picture; it must show what drawing them all shows.
TEST(SketchPadPicture, MatchesDrawingEveryStroke) {
  QList<Stroke> strokes;
  for (int s = 0; s < 20; ++s) {
    // Every other stroke is partly transparent and the waves cross, so painting a stroke twice or
    // in another order would change the colours. Widths run from 1 to 7.
    Stroke st{.c = s % 2 ? 0xFF3DD68C : 0xC06C8CFF, .w = 1.0 + s % 7};
    for (int i = 0; i < 200; ++i) st.p << 20 + i * 4.7 << 500 + 400 * std::sin((i + s * 13) / 17.0);
    strokes << st;
  }
  // The pad works on this very list, so the strokes added with the mouse below are also in it when
  // the whole is drawn for comparison.
  SketchPad pad(strokes, [] {});
  pad.resize(420, 300);
  pad.show();
  // A press and release on one spot adds a finished dot after the pad has been shown.
  QTest::mousePress(&pad, Qt::LeftButton, {}, QPoint(10, 10));
  QTest::mouseRelease(&pad, Qt::LeftButton, {}, QPoint(10, 10));
  // This stroke gets no release, so it is still being drawn when the pad is grabbed.
  QMouseEvent dragStart(QEvent::MouseButtonPress, QPointF(30, 40), QPointF(), Qt::LeftButton, Qt::LeftButton, {});
  QApplication::sendEvent(&pad, &dragStart);
  // Long enough that its first points go into the picture of the stroke being drawn.
  for (int i = 0; i < 600; ++i) {
    QMouseEvent move(QEvent::MouseMove, QPointF(30 + i * 0.6, 150 + 100 * std::sin(i / 40.0)), QPointF(), Qt::NoButton,
                     Qt::LeftButton, {});
    QApplication::sendEvent(&pad, &move);
    // Painting on the way, twelve times in 600 moves, makes the pad build its picture in steps; a
    // single paint at the end would not exercise that.
    if (i % 50 == 0) pad.repaint();
  }
  const QImage shown = pad.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
  // The same strokes drawn at once over what an empty pad shows.
  QList<Stroke> none;
  SketchPad empty(none, [] {});
  empty.resize(pad.size());
  empty.show();
  // Both images are brought to the same pixel format, so that the conversion affects them alike.
  QImage whole = empty.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
  QPainter p(&whole);
  SketchPainter(strokes).paint(p, pad.size());
  // The painter has to finish before the image is read.
  p.end();
  const QImage& want = whole;
  ASSERT_EQ(shown.size(), want.size());
  // Rounding apart, only the edge pixels where the picture of the stroke being
  // drawn meets its fresh end may differ, and by a shade.
  int worst = 0;
  int apart = 0;
  for (int y = 0; y < want.height(); ++y)
    for (int x = 0; x < want.width(); ++x) {
      const QRgb a = shown.pixel(x, y), b = want.pixel(x, y);
      // The largest difference among red, green, blue and alpha decides for the pixel. Up to 2
      // passes as rounding; beyond that it is counted as apart.
      const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
      worst = std::max(worst, d);
      if (d > 2) ++apart;
    }
  // The two limits work together: at most 40 pixels may be visibly off, and none by more than 80
  // of 255.
  EXPECT_LE(apart, 40) << "worst " << worst;
  EXPECT_LE(worst, 80);
}

}  // namespace
