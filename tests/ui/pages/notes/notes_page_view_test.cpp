/*
 * Drives the real notes page and its widgets over a test fixture, and judges the outcome by the
 * stored notes and settings, the page's snapshot and the widgets themselves. A test fills the
 * state, opens a page, acts on it and then takes a turn before it reads what the page shows. Where
 * an action asks something, the scripted presenter must be given its answer before the click,
 * because the question is raised by the click. One test swaps in the Qt presenter to get a real
 * menu, and the gallery test saves pictures of the page in both themes.
 */
#include "ui/pages/notes/notes_page_view.h"

#include "core/records/note.h"
#include "core/state/app_state.h"
#include "support/await.h"
#include "support/gallery.h"
#include "support/qstring_printer.h"
#include "support/view_fixture.h"
#include "ui/kit/qt_presenter.h"
#include "ui/pages/notes/note_paper.h"
#include "ui/pages/notes/notes_folder_pane.h"
#include "ui/pages/notes/notes_list.h"
#include "ui/pages/notes/note_editor_view.h"
#include "ui/shell/section_pages.h"
#include "ui/shell/sections.h"
#include "ui/theme/theme_style.h"

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>

using namespace mp;

namespace {

// Holds what the page tests share: a fresh fixture for each test, plus helpers to seed notes, open
// a page, press parts of cards and read the listed titles.
class NotesPageTest : public ::testing::Test {
 protected:
  // The caller owns the page. Kept as a local in the test body, it is destroyed before the fixture
  // whose context it was built on. The default width is above 900, so folders and list are both in
  // view.
  std::unique_ptr<NotesPage> open(int width = 1360, int height = 800) {
    auto page = std::make_unique<NotesPage>(PageContext{.view = v.context});
    page->resize(width, height);
    page->show();
    test::ViewFixture::nextTurn();
    return page;
  }
  NotePtr add(Note n) {
    auto note = std::make_shared<Note>(std::move(n));
    v.state().upsertNote(note);
    return note;
  }
  // Looks the note up by id in the current state, so a test sees the record as it is after a
  // change, whatever became of the pointer it got from add. Null means the note is gone for good;
  // a note in the bin is still found, with deleted set.
  NotePtr find(const QString& id) {
    for (const NotePtr& n : v.state().notes())
      if (n->id == id) return n;
    return nullptr;
  }
  // Presses a part of a listed card, where the list lays its cell out.
  void click(NotesPage& page, int row, QRect NoteCardGeometry::*part) {
    QListView* list = page.list();
    // visualRect answers in viewport coordinates, so the click has to go to the viewport and not
    // to the list itself. The geometry comes from the same cell and theme, and the member pointer
    // picks which rectangle of the card to hit, such as restore or deleteForever.
    const QRect cell = list->visualRect(list->model()->index(row, 0));
    const QRect target = noteCardGeometry(cell, v.theme).*part;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, target.center());
    test::ViewFixture::nextTurn();
  }
  QStringList shown(const NotesPage& page) {
    QStringList out;
    for (const NoteCard& c : page.snapshot().cards) out << c.note->title;
    return out;
  }

  test::ViewFixture v;
};

TEST_F(NotesPageTest, TheBinsCardsRestoreAndDeleteForeverOnlyAfterAsking) {
  const NotePtr a = add({.title = "Alpha"});
  const NotePtr b = add({.title = "Beta"});
  v.state().deleteNote(a);
  // The minute gives the two deletions different times; Beta, deleted last, is expected first. The
  // row numbers pressed below depend on that order.
  v.f.time.advance(minutes(1));
  v.state().deleteNote(b);
  auto page = open();
  page->showTrash();
  ASSERT_EQ(shown(*page), (QStringList{"Beta", "Alpha"}));

  // A press on the card itself does nothing in the bin.
  click(*page, 0, &NoteCardGeometry::preview);
  EXPECT_EQ(page->openNote(), nullptr);

  // Row 1 is Alpha. Once it is restored it leaves the bin, and Beta stays at row 0 for the presses
  // that follow.
  click(*page, 1, &NoteCardGeometry::restore);
  EXPECT_FALSE(find(a->id)->deleted);
  EXPECT_EQ(shown(*page), QStringList{"Beta"});

  // The refusal comes first, while the note still exists: the question must have been asked and
  // the note must survive it. The same press with a yes then removes the record itself, not just
  // its card.
  v.presenter.answer(false);
  click(*page, 0, &NoteCardGeometry::deleteForever);
  EXPECT_EQ(v.presenter.asked().last(), "confirm: Delete forever?");
  EXPECT_NE(find(b->id), nullptr);

  v.presenter.answer(true);
  click(*page, 0, &NoteCardGeometry::deleteForever);
  EXPECT_EQ(find(b->id), nullptr);
  EXPECT_EQ(page->snapshot().emptyTitle, "Trash is empty");

  // Out of the bin a press opens the note.
  page->chooseFolder(kAllNotesFolder);
  click(*page, 0, &NoteCardGeometry::preview);
  ASSERT_NE(page->openNote(), nullptr);
  EXPECT_EQ(page->openNote()->noteId(), a->id);
}

TEST_F(NotesPageTest, TheMoreMenuOfANarrowWindowSwitchesSortsAndReads) {
  QStringList spoken;
  // Takes the place of real speech and records who spoke and what. The coroutine never suspends
  // and QCoro starts a task at once, so the entry is in the list by the time the call returns.
  v.f.desktop.speaker.onSpeak = [&spoken](QString text, QString source, bool) -> QCoro::Task<> {
    spoken << source + QStringLiteral(": ") + text;
    co_return;
  };
  add({.title = "Passport number", .body = "in the drawer", .pinned = true});
  add({.title = "Shopping"});
  // 500 is below the 600 limit, so the "more" button stands in for the separate controls and the
  // "New note" button is hidden.
  auto page = open(500);
  auto* more = page->findChild<QToolButton*>(QStringLiteral("notesMore"));
  ASSERT_TRUE(more->isVisible());
  EXPECT_FALSE(page->findChild<QPushButton*>(QStringLiteral("notesNew"))->isVisible());
  EXPECT_TRUE(page->findChild<QToolButton*>(QStringLiteral("notesFolderMenu"))->isVisible());

  // For a menu the scripted answer is the key of the entry to pick. It is set afresh before each
  // click.
  v.presenter.answer(QStringLiteral("view"));
  more->click();
  EXPECT_FALSE(v.settings().notesGrid);
  v.presenter.answer(QStringLiteral("sort:title"));
  more->click();
  EXPECT_EQ(v.settings().notesSort, NotesSort::title);
  // The settings have changed as soon as the click returns, but the page's own shape is read after
  // a turn. One column shows that the list view reached the layout.
  test::ViewFixture::nextTurn();
  EXPECT_EQ(page->snapshot().shape.columns, 1);

  v.presenter.answer(QStringLiteral("pinned"));
  more->click();
  test::ViewFixture::nextTurn();
  ASSERT_EQ(spoken.size(), 1);
  EXPECT_TRUE(spoken[0].startsWith("notes: ")) << spoken[0].toStdString();
  EXPECT_TRUE(spoken[0].contains("Passport number"));
  EXPECT_FALSE(spoken[0].contains("Shopping"));

  // Talk has to be under way first, or "stop" would have nothing to cut off and the check would
  // prove little.
  v.voice.startTalking();
  v.presenter.answer(QStringLiteral("stop"));
  more->click();
  test::ViewFixture::nextTurn();
  EXPECT_EQ(v.voice.cutOffs, QStringList{"phone"});
}

TEST_F(NotesPageTest, ANewFolderOpensItsFirstNoteOnlyForANameNotBlank) {
  add({.title = "Loose"});
  auto page = open();
  // The blanks around the name must be trimmed before it is used, since the view, the new note and
  // the folder row all have to agree on "Trips".
  v.presenter.answer(QStringLiteral(" Trips "));
  page->findChild<QPushButton*>(QStringLiteral("notesNewFolder"))->click();
  test::ViewFixture::nextTurn();
  EXPECT_EQ(page->view().folder, "Trips");
  ASSERT_NE(page->openNote(), nullptr);
  // Folders are derived from the notes that name them, so a new folder exists through its first
  // note. The id of the open editor is looked up in the state to show that the note was really
  // stored.
  const NotePtr made = find(page->openNote()->noteId());
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->folder, "Trips");
  NotesFolderRow* row = page->findChild<NotesFolderPane*>()->row(QStringLiteral("folder.Trips"));
  ASSERT_NE(row, nullptr);
  EXPECT_TRUE(row->selected());
  EXPECT_EQ(row->countText(), "1");
  EXPECT_EQ(v.presenter.asked().last(), "prompt: New folder");

  const auto before = v.state().notes().size();
  // A name of blanks and a dismissed prompt must both end without a note. newFolder is awaited
  // directly rather than through the button, so the counts are compared after it has finished.
  v.presenter.answer(QStringLiteral("   "));
  test::await(page->newFolder());
  v.presenter.dismiss();
  test::await(page->newFolder());
  EXPECT_EQ(v.state().notes().size(), before);
  EXPECT_EQ(page->view().folder, "Trips");
}

TEST_F(NotesPageTest, TheHandedNoteOpensOnceAndCloseShowsTheListAgain) {
  const NotePtr a = add({.title = "Alpha"});
  const NotePtr b = add({.title = "Beta"});
  // 800 is within the narrow range, where an open note takes the list's place. That makes closing
  // it visible as the list coming back.
  auto page = open(800);
  // The property is set by its name as text. Qt does not reject an unknown name but adds a dynamic
  // property to the object, so after a rename this still compiles and it is the openNote() check
  // that fails.
  page->setProperty("openNote", a->id);
  test::ViewFixture::nextTurn();
  ASSERT_NE(page->openNote(), nullptr);
  EXPECT_EQ(page->openNote()->note().title, "Alpha");
  EXPECT_FALSE(page->findChild<QWidget*>(QStringLiteral("notesListPane"))->isVisible());  // narrow: the note alone

  page->openNote()->findChild<QToolButton*>(QStringLiteral("noteClose"))->click();
  test::ViewFixture::nextTurn();
  EXPECT_EQ(page->openNote(), nullptr);
  EXPECT_TRUE(page->findChild<QWidget*>(QStringLiteral("notesListPane"))->isVisible());
  page->setProperty("openNote", a->id);  // handed again, unchanged: stays closed
  test::ViewFixture::nextTurn();
  EXPECT_EQ(page->openNote(), nullptr);
  page->setProperty("openNote", b->id);
  test::ViewFixture::nextTurn();
  ASSERT_NE(page->openNote(), nullptr);
  EXPECT_EQ(page->openNote()->noteId(), b->id);
}

TEST_F(NotesPageTest, TheMainWindowsNoteRequestSelectsThatNote) {
  const NotePtr a = add({.title = "Alpha"});
  ShellFields fields;
  SectionPages pages(PageContext{.view = v.context}, fields);
  pages.resize(1200, 800);
  pages.show();
  // The request is made on the shell's fields and reaches the page through apply, so this covers
  // the path from shell to page rather than the page alone. At 1200 the list stays beside the
  // note, which lets the selected card be checked too.
  fields.openNoteById(a->id);
  pages.apply(fields);
  test::ViewFixture::nextTurn();
  auto* notes = qobject_cast<NotesPage*>(pages.page(kNotes));
  ASSERT_NE(notes, nullptr);
  ASSERT_NE(notes->openNote(), nullptr);
  EXPECT_EQ(notes->openNote()->noteId(), a->id);
  ASSERT_EQ(notes->snapshot().cards.size(), 1);
  EXPECT_TRUE(notes->snapshot().cards[0].selected);
}

TEST_F(NotesPageTest, SearchFocusScrollAndAnOpenMenuSurviveAChange) {
  // The Qt presenter is needed for a real QMenu that can stay open. It is set before the page is
  // opened and declared before it, so that it outlives the page that uses it.
  QtPresenter presenter(v.theme);
  v.context.presenter = &presenter;
  for (int i = 0; i < 60; ++i) add({.title = QStringLiteral("Note %1").arg(i), .body = QStringLiteral("words")});
  auto page = open(1360, 700);
  // A widget has focus in Qt's sense only inside the active window, so without this hasFocus would
  // fail below whatever the page did.
  QApplication::setActiveWindow(page.get());
  auto* search = page->findChild<QLineEdit*>(QStringLiteral("notesSearch"));
  search->setFocus();
  // Every title here contains "Note", as do those added later, so the search hides none and the
  // count rises from 60 to 61 to 62.
  QTest::keyClicks(search, "note");
  EXPECT_EQ(page->snapshot().count, 60);
  // A scroll bar clamps its value to its range, so the list must be long enough for 300 to hold:
  // 60 notes in four columns make 15 rows of at least 190, far taller than the 700 window.
  page->list()->verticalScrollBar()->setValue(300);

  add({.title = "Note from the phone"});
  test::ViewFixture::nextTurn();
  EXPECT_EQ(page->snapshot().count, 61);
  EXPECT_EQ(search->text(), "note");
  EXPECT_TRUE(search->hasFocus());
  EXPECT_EQ(page->list()->verticalScrollBar()->value(), 300);

  auto* sort = page->findChild<QToolButton*>(QStringLiteral("notesSort"));
  // The click returns with the menu still open, which lets the test change the state underneath
  // it. A page that rebuilt its header on each change would destroy the button and the menu with
  // it.
  sort->click();
  auto* menu = sort->findChild<QMenu*>(QStringLiteral("menu"));
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(menu->isVisible());
  add({.title = "Another note"});
  test::ViewFixture::nextTurn();
  EXPECT_EQ(page->snapshot().count, 62);
  EXPECT_TRUE(menu->isVisible());
  // The action is taken from the menu opened before the change, so its still being visible is not
  // enough: it must also still work. The new sort must leave the search text and scroll position
  // alone.
  menu->findChild<QAction*>(QStringLiteral("title"))->trigger();
  test::ViewFixture::nextTurn();
  EXPECT_EQ(v.settings().notesSort, NotesSort::title);
  EXPECT_EQ(search->text(), "note");
  EXPECT_EQ(page->list()->verticalScrollBar()->value(), 300);
}

TEST(NotesGallery, BothThemesAtTheWidthsWhereTheLayoutChanges) {
  for (const Brightness b : {Brightness::light, Brightness::dark}) {
    const QString tag = b == Brightness::dark ? QStringLiteral("dark") : QStringLiteral("light");
    // A new fixture for each theme, so the second round does not start with the notes and settings
    // of the first.
    test::ViewFixture v;
    v.theme = buildTheme(Settings{}, b);
    applyTheme(*qApp, v.theme);
    auto add = [&](Note n) {
      auto note = std::make_shared<Note>(std::move(n));
      v.state().upsertNote(note);
      // Seven minutes between notes give each its own time, so that sorting by date does not rest
      // on ties.
      v.f.time.advance(minutes(7));
      return note;
    };
    add({.title = "Packing list",
         .body = "Everything for the long weekend by the lake, and the things to sort out before leaving.",
         .checklist = {ChecklistItem{.text = "Passport", .done = true}, ChecklistItem{.text = "Charger"},
                       ChecklistItem{.text = "Swimming things"}, ChecklistItem{.text = "Snacks for the train"},
                       ChecklistItem{.text = "Book"}},
         .folder = "Trips"});
    Stroke wave{.p = {}, .c = 0xFF6C8CFF, .w = 6};
    // Points are stored flat, x then y: 37 of them from x = 50 to 950, with y between 200 and 800.
    // The sum is appended as one number because + binds tighter than <<.
    for (int x = 50; x <= 950; x += 25) wave.p << x << 500 + 300 * std::sin(x / 90.0);
    add({.strokes = {wave, Stroke{.p = {200, 200}, .c = 0xFFFF6B8B, .w = 14}}, .folder = "Sketches"});
    const NotePtr open = add({.title = "Meeting notes",
                              .body = "Budget agreed.\nAnna sends the figures on Friday; the launch moves to March.",
                              .pinned = true,
                              .folder = "Work"});
    // One note per paper, stored with its dark colour. The light round therefore shows each
    // paper's light twin, and both rounds together cover the whole table.
    for (const NotePaper& paper : notePapers())
      add({.title = QString::fromLatin1(paper.name), .body = QStringLiteral("A note on %1 paper.").arg(paper.name),
           .color = paper.dark});
    const NotePtr binned = add({.title = "Old idea", .body = "Not needed any more."});
    v.state().deleteNote(binned);

    // Each picture gets its own page, so nothing set for one carries over through the widget. The
    // first turn lets the page settle before setUp acts on it, the second lets the result appear
    // before it is saved.
    auto shot = [&](int width, const QString& name, auto setUp) {
      NotesPage page(PageContext{.view = v.context});
      page.resize(width, 760);
      page.show();
      test::ViewFixture::nextTurn();
      setUp(page);
      test::ViewFixture::nextTurn();
      test::saveToGallery(&page, QStringLiteral("notes_%1_%2").arg(name, tag));
    };
    // The note open beside the list at 1360, then 900 and 599, the last widths before the layout
    // changes.
    shot(1360, QStringLiteral("1360"), [&](NotesPage& p) { p.openNoteById(open->id); });
    shot(900, QStringLiteral("900"), [](NotesPage&) {});
    shot(599, QStringLiteral("599"), [](NotesPage&) {});
    shot(1360, QStringLiteral("trash"), [](NotesPage& p) { p.showTrash(); });
    // A card with its checklist: two body lines, then four of five items.
    shot(700, QStringLiteral("trips"), [](NotesPage& p) { p.chooseFolder(QStringLiteral("Trips")); });
    // This changes the stored setting and not just the one page, so any shot taken after it would
    // show the list too. It therefore comes last, and the grid is set back afterwards.
    shot(1100, QStringLiteral("list"), [&](NotesPage&) {
      v.state().updateSettings([](Settings& s) { s.notesGrid = false; });
    });
    v.state().updateSettings([](Settings& s) { s.notesGrid = true; });
  }
}

}  // namespace

namespace {

TEST_F(NotesPageTest, TheGridFillsItsColumnsAndAListStartsAtTheTop) {
  for (int i = 0; i < 12; ++i) add({.title = QStringLiteral("Note %1").arg(i)});
  auto page = open(1360);
  const QAbstractItemModel* model = page->list()->model();
  // A list pane of 1149: 4 columns, the fourth beside the first.
  EXPECT_EQ(page->snapshot().shape.columns, 4);
  // Index 3 ends the first row and index 4 begins the second. Checking both catches a grid whose
  // cells are a little too wide, which would push the fourth card down while the snapshot still
  // said four columns.
  EXPECT_EQ(page->list()->visualRect(model->index(3, 0)).top(), page->list()->visualRect(model->index(0, 0)).top());
  EXPECT_GT(page->list()->visualRect(model->index(4, 0)).top(), page->list()->visualRect(model->index(0, 0)).top());
  page->toggleView();
  test::ViewFixture::nextTurn();
  // The same model pointer is used after the switch, so the page has to keep its model and change
  // just the layout. The first row must sit at 0 with no gap above it; the second follows after
  // one row of 96 and one gap.
  EXPECT_EQ(page->list()->visualRect(model->index(0, 0)).top(), 0);
  EXPECT_EQ(page->list()->visualRect(model->index(1, 0)).top(), 96 + NotesGrid::kGap);
}

}  // namespace
