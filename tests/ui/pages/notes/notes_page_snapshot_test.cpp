/*
 * Checks the notes page's pure layer: functions that turn a list of notes, the settings, a
 * NotesView and a window width into plain values, with no widget built. The NotesView carries the
 * user's choices (folder, archive, trash, search, open note), and the tests change it through its
 * own methods before asking for a new snapshot. A snapshot is a result, not a live object, so it
 * is taken again after a change. Tests of order, search and layout compare whole title lists or
 * rows of a case table, so that a wrong neighbour shows up as well as a wrong value. Note colours,
 * single cards and menu entries are checked by calling their functions directly.
 */
#include "ui/pages/notes/notes_page_snapshot.h"

#include "core/records/note.h"
#include "core/settings/settings.h"
#include "support/fake_time.h"
#include "support/qstring_printer.h"
#include "ui/pages/notes/note_paper.h"

#include <gtest/gtest.h>

using namespace mp;
using test::FakeTime;

namespace {

NotePtr note(Note n) { return std::make_shared<Note>(std::move(n)); }

QStringList titles(const QList<NotePtr>& notes) {
  QStringList out;
  for (const NotePtr& n : notes) out << n->title;
  return out;
}

// Reads the title of the note behind the card, not the card's own title: a card shows "Untitled"
// for a note without one, which would hide the empty title from a comparison.
QStringList titles(const NotesPageSnapshot& s) {
  QStringList out;
  for (const NoteCard& c : s.cards) out << c.note->title;
  return out;
}

// The defaults give a wide window, an untouched view and stock settings, so a test names just the
// part it is about. The last two arguments of notesPageSnapshot are fixed here; a test that needs
// them to vary has to call it directly.
NotesPageSnapshot snap(const QList<NotePtr>& notes, const NotesView& view = {}, double window = 1360,
                       const Settings& settings = {}) {
  return notesPageSnapshot(notes, settings, view, window, 700, true);
}

TEST(NotesHeader, TheControlsFollowTheWindowWidth) {
  struct Case {
    double width;
    bool folderMenu, more, read, toggle, sort, newNote, wide;
  };
  // The widths sit in pairs on either side of a limit. From 599 to 600 the "more" menu gives way
  // to the separate controls; from 900 to 901 the folder menu goes and the page counts as wide.
  // Moving a limit by one pixel breaks one row.
  const Case cases[] = {
      {599, true, true, false, false, false, false, false},
      {600, true, false, true, true, true, true, false},
      {900, true, false, true, true, true, true, false},
      {901, false, false, true, true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    const NotesHeader h = notesHeader(c.width, false);
    EXPECT_EQ(h.folderMenu, c.folderMenu);
    EXPECT_EQ(h.more, c.more);
    EXPECT_EQ(h.readMenu, c.read);
    EXPECT_EQ(h.viewToggle, c.toggle);
    EXPECT_EQ(h.sortMenu, c.sort);
    EXPECT_EQ(h.newNote, c.newNote);
    EXPECT_EQ(notesWide(c.width), c.wide);
  }
  EXPECT_FALSE(notesHeader(1360, true).newNote);  // the bin makes no notes
}

TEST(NotesGrid, ColumnsAndRowsComeFromTheListPane) {
  struct Case {
    double width;
    bool grid;
    int columns, rowHeight;
  };
  // These widths are the list pane's, not the window's. 599 and 600 both give two columns, so that
  // pair isolates the row height, which goes from 172 to 190. With the grid off, 1000 gives one
  // column of 96 instead of four of 190.
  const Case cases[] = {
      {1000, true, 4, 190}, {300, true, 2, 172},  {2000, true, 6, 190},
      {599, true, 2, 172},  {600, true, 2, 190},  {1000, false, 1, 96},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    const NotesGrid g = notesGrid(c.width, c.grid);
    EXPECT_EQ(g.columns, c.columns);
    EXPECT_EQ(g.rowHeight, c.rowHeight);
  }
}

TEST(NotesShown, PinnedFirstThenTheSortOrderTiesInStoredOrder) {
  FakeTime time;
  const Time t0 = now();
  // Stored order, creation time and update time all differ, so a sort by the wrong field gives a
  // different list. "cherry" and "Cherry" are equal once case is ignored, which leaves stored
  // order to settle them.
  const QList<NotePtr> notes{
      note({.title = "banana", .createdAt = t0, .updatedAt = t0 + minutes(5)}),
      note({.title = "Apple", .pinned = true, .createdAt = t0 + minutes(1), .updatedAt = t0 + minutes(1)}),
      note({.title = "cherry", .createdAt = t0 + minutes(2), .updatedAt = t0 + minutes(2)}),
      note({.title = "Zebra", .pinned = true, .createdAt = t0 + minutes(3), .updatedAt = t0 + minutes(9)}),
      note({.title = "", .createdAt = t0 + minutes(4), .updatedAt = t0}),
      note({.title = "Cherry", .createdAt = t0 + minutes(6), .updatedAt = t0 + minutes(6)}),
  };
  // The pinned pair is sorted within itself and stands ahead even of the empty title. Case is
  // ignored: otherwise "Cherry" would come before "banana".
  EXPECT_EQ(titles(notesShown(notes, NotesSort::title, {})),
            (QStringList{"Apple", "Zebra", "", "banana", "cherry", "Cherry"}));
  // Newest first within both groups: Zebra at 3 minutes leads Apple at 1, then come the unpinned
  // at 6, 4, 2 and 0.
  EXPECT_EQ(titles(notesShown(notes, NotesSort::created, {})),
            (QStringList{"Zebra", "Apple", "Cherry", "", "cherry", "banana"}));
  // Apple, updated at 1 minute, still precedes Cherry at 6, because the pin outranks the time.
  EXPECT_EQ(titles(notesShown(notes, NotesSort::updated, {})),
            (QStringList{"Zebra", "Apple", "Cherry", "banana", "cherry", ""}));
}

TEST(NotesShown, TitlesCompareAsUtf16CodeUnits) {
  FakeTime time;
  // U+1F600 is a surrogate pair (0xD83D …) in UTF-16, below U+FF21; as code
  // points or UTF-8 bytes it would come after it.
  const QList<NotePtr> notes{note({.title = QStringLiteral("\uFF21 full-width")}),
                             note({.title = QString::fromUtf8("\xF0\x9F\x98\x80 smile")})};
  // The smile is stored second, so stored order alone could not put it first.
  EXPECT_EQ(titles(notesShown(notes, NotesSort::title, {})).first(), QString::fromUtf8("\xF0\x9F\x98\x80 smile"));
}

TEST(NotesShown, SearchIsUntrimmedCaseFoldedOverTitleBodyAndItems) {
  FakeTime time;
  const QList<NotePtr> notes{
      note({.title = "Groceries", .checklist = {ChecklistItem{.text = "Buy MILK"}}}),
      note({.title = "Milkshake recipe"}),
      note({.title = "Dairy", .body = "oat milk is fine"}),
      note({.title = "Walk"}),
  };
  NotesView view;
  view.search = QStringLiteral("milk");
  // Each hit comes from another place: Dairy from its body, Groceries from the item "Buy MILK",
  // the recipe from its title. The result is still in title order, not in order of where the word
  // was found.
  EXPECT_EQ(titles(notesShown(notes, NotesSort::title, view)), (QStringList{"Dairy", "Groceries", "Milkshake recipe"}));
  view.search = QStringLiteral(" milk");  // the blank counts: no title starts with it
  EXPECT_EQ(titles(notesShown(notes, NotesSort::title, view)), (QStringList{"Dairy", "Groceries"}));
}

TEST(NotesPageSnapshot, FoldersCountLiveUnarchivedNotesInOrderOfFirstAppearance) {
  FakeTime time;
  const QList<NotePtr> notes{
      note({.title = "b1", .folder = "B"}),
      note({.title = "a1", .folder = "A"}),
      note({.title = "b2", .folder = "B", .archived = true}),
      note({.title = "loose"}),
      note({.title = "old", .folder = "Old", .archived = true}),
      note({.title = "binned", .folder = "Gone", .deleted = true}),
  };
  const NotesPageSnapshot s = snap(notes);
  ASSERT_EQ(s.folders.size(), 4);
  const QStringList names{s.folders[0].name, s.folders[1].name, s.folders[2].name, s.folders[3].name};
  // B precedes A because b1 is stored before a1; the names are not sorted. "Gone" is absent since
  // its one note is deleted, whereas an archived note is enough to keep "Old" in the list.
  EXPECT_EQ(names, (QStringList{"All notes", "B", "A", "Old"}));
  // b1, a1 and loose: a note without a folder counts here and adds no row of its own.
  EXPECT_EQ(s.folders[0].count, 3);
  EXPECT_EQ(s.folders[1].count, 1);
  EXPECT_EQ(s.folders[2].count, 1);
  EXPECT_EQ(s.folders[3].count, 0);  // all archived: still listed
  EXPECT_TRUE(s.folders[0].selected);
  EXPECT_EQ(s.title, "All notes");
  EXPECT_EQ(s.count, 3);
}

TEST(NotesView, ArchiveKeepsTheFolderAFolderEndsBothViews) {
  FakeTime time;
  const QList<NotePtr> notes{note({.title = "plan", .folder = "Work"}),
                             note({.title = "filed", .folder = "Home", .archived = true}),
                             note({.title = "binned", .folder = "Work", .deleted = true})};
  NotesView view;
  view.chooseFolder(QStringLiteral("Work"));
  EXPECT_EQ(titles(snap(notes, view)), QStringList{"plan"});

  // The archive is laid over the chosen folder without clearing it. That is why the Work row loses
  // its selection below while the read menu still offers to read Work.
  view.chooseFromMenu(kArchiveChoice);
  NotesPageSnapshot s = snap(notes, view);
  EXPECT_EQ(s.title, "Archive");
  EXPECT_EQ(titles(s), QStringList{"filed"});  // every folder's
  EXPECT_TRUE(s.archiveSelected);
  EXPECT_FALSE(s.folders[1].selected);
  bool readsWork = false;
  for (const MenuEntry& e : notesReadMenu(view))
    readsWork |= e.key == "folder:Work" && e.label == "Read \"Work\"";
  EXPECT_TRUE(readsWork);

  view.showTrash();
  s = snap(notes, view);
  EXPECT_FALSE(view.archive);
  EXPECT_EQ(s.title, "Trash");
  EXPECT_EQ(titles(s), QStringList{"binned"});
  EXPECT_TRUE(s.cards[0].trash);
  EXPECT_TRUE(s.cards[0].folder.isEmpty());
  EXPECT_FALSE(s.header.newNote);

  // showTrash has already cleared archive, so trash is the flag that has to fall here.
  view.chooseFolder(QStringLiteral("Home"));
  EXPECT_FALSE(view.archive || view.trash);
}

// The view has to remember the last handed id apart from openId. With openId alone, a note the
// user has closed would look the same as one never handed over, and the next update carrying the
// same id would open it again.
TEST(NotesView, TheHandedIdOpensOnlyWhenItChanges) {
  NotesView view;
  view.hand(QStringLiteral("a"));
  EXPECT_EQ(view.openId, "a");
  view.openId.reset();  // closed by the user
  view.hand(QStringLiteral("a"));
  EXPECT_EQ(view.openId, std::nullopt);  // the same id again: stays closed
  view.openId = QStringLiteral("c");  // the user opened another
  view.hand(std::nullopt);
  EXPECT_EQ(view.openId, "c");  // none: nothing changes
  view.hand(QStringLiteral("b"));
  EXPECT_EQ(view.openId, "b");  // a new id opens
  // Handing over nothing leaves openId alone but does replace the remembered id, so "b" counts as
  // new two lines further on.
  view.hand(std::nullopt);
  view.openId.reset();
  view.hand(QStringLiteral("b"));
  EXPECT_EQ(view.openId, "b");  // asked again after none in between
}

TEST(NotesPageSnapshot, TheOpenNoteTakesTheNarrowPageAndIsFoundInTheBinToo) {
  FakeTime time;
  const NotePtr binned = note({.title = "binned", .deleted = true});
  NotesView view;
  // The view is not in the trash, yet the id is found: the open note is looked up among all the
  // notes, not among the cards listed.
  view.openId = binned->id;
  NotesPageSnapshot s = snap({binned}, view, 900);
  EXPECT_EQ(s.open, binned);
  EXPECT_FALSE(s.listShown);
  EXPECT_FALSE(s.foldersShown);
  s = snap({binned}, view, 901);
  EXPECT_TRUE(s.listShown);
  EXPECT_TRUE(s.foldersShown);
  // An id with no note must not count as open, or a narrow page would hide the list and have
  // nothing to put in its place.
  view.openId = QStringLiteral("missing");
  s = snap({binned}, view, 900);
  EXPECT_EQ(s.open, nullptr);
  EXPECT_TRUE(s.listShown);
}

TEST(NotesPageSnapshot, EmptyHints) {
  FakeTime time;
  NotesView view;
  // The hint names the control on screen: at 1360 the header has its "New note" button, at 599 it
  // has not, so the text speaks of + instead.
  EXPECT_EQ(snap({}, view, 1360).emptyText, "Tap \"New note\" to start writing.");
  EXPECT_EQ(snap({}, view, 599).emptyText, "Tap + to start writing.");
  EXPECT_EQ(snap({}, view).emptyTitle, "No notes yet");
  view.showTrash();
  EXPECT_EQ(snap({}, view).emptyTitle, "Trash is empty");
  EXPECT_TRUE(snap({}, view).emptyText.isEmpty());
}

TEST(NotePaper, StoredColoursShowTheirTwinInTheOtherTheme) {
  struct Case {
    Argb stored;
    bool dark;
    Argb shown;
  };
  const Case cases[] = {
      {0xFF1E3330, false, 0xFFE3F6EF},  // stored "Mint", light theme
      {0xFF1E3330, true, 0xFF1E3330},
      {0xFFE3F6EF, true, 0xFF1E3330},  // the light "Mint" in the dark theme
      {0xFFE3F6EF, false, 0xFFE3F6EF},
      {0xFF123456, false, 0xFF123456},  // outside the table: as stored
      {0xFF123456, true, 0xFF123456},
  };
  for (const Case& c : cases) EXPECT_EQ(paperColour(c.stored, c.dark), c.shown) << std::hex << c.stored;
  // Without strokes a fixed default applies; with several, the last one decides, here the red
  // after the green.
  EXPECT_EQ(firstPenColour(Note{}), 0xFF6C8CFFu);
  EXPECT_EQ(firstPenColour(Note{.strokes = {Stroke{.c = 0xFF00FF00}, Stroke{.c = 0xFFFF0000}}}), 0xFFFF0000u);
}

TEST(NoteCard, ASketchShowsUntilAWordIsAddedAndItemsLimitTheBody) {
  FakeTime time;
  const NotePtr sketch = note({.strokes = {Stroke{.p = {10, 10, 500, 500}}}, .color = 0xFF1E3330});
  // The three flags are selected, in the bin, and dark theme, in that order. The last is false
  // here, so the stored dark paper comes out as its light twin.
  NoteCard card = noteCard(sketch, false, false, false);
  EXPECT_TRUE(card.sketchOnly);
  EXPECT_TRUE(card.hasSketch);
  EXPECT_EQ(card.title, "Untitled");
  EXPECT_EQ(card.paper, 0xFFE3F6EFu);
  // The card is built anew because sketchOnly is worked out when the card is made; the strokes are
  // still there, and one word of body is enough to end it.
  sketch->body = QStringLiteral("word");
  EXPECT_FALSE(noteCard(sketch, false, false, true).sketchOnly);

  Note listed{.title = "Packing", .body = "For the trip", .folder = "Trips"};
  // Six items against a limit of four: item 0 to item 3 are kept in stored order, and the ticked
  // first one is not moved or dropped. With items present the body gets two lines; a note with
  // text alone gets six.
  for (int i = 0; i < 6; ++i) listed.checklist.append(ChecklistItem{.text = QStringLiteral("item %1").arg(i), .done = i == 0});
  card = noteCard(note(listed), true, false, true);
  EXPECT_EQ(card.bodyLines, 2);
  ASSERT_EQ(card.items.size(), 4);
  EXPECT_TRUE(card.items[0].done);
  EXPECT_EQ(card.items[3].text, "item 3");
  EXPECT_EQ(card.folder, "Trips");
  EXPECT_TRUE(card.selected);
  EXPECT_EQ(noteCard(note({.body = "only text"}), false, false, true).bodyLines, 6);
  EXPECT_TRUE(noteCard(note(listed), false, true, true).folder.isEmpty());  // the bin shows its buttons instead
}

TEST(NotesMenus, TheMoreMenuTicksTheSortAndNamesTheOtherView) {
  Settings settings;
  settings.notesSort = NotesSort::title;
  const QList<MenuEntry> more = notesMoreMenu(settings);
  QStringList keys;
  for (const MenuEntry& e : more) keys << e.key;
  EXPECT_EQ(keys, (QStringList{"view", "sort:updated", "sort:created", "sort:title", "all", "pinned", "changed", "stop"}));
  // The label names the view a click leads to, not the one in use, so the default grid offers
  // "List view".
  EXPECT_EQ(more[0].label, "List view");
  EXPECT_TRUE(more[3].checked);
  EXPECT_FALSE(more[1].checked);
  EXPECT_EQ(more[3].label, "Sort: Title");
  settings.notesGrid = false;
  EXPECT_EQ(notesMoreMenu(settings)[0].label, "Grid view");
  const QList<MenuEntry> folders = notesFolderMenu({NotesFolder{.name = "All notes"}, NotesFolder{.name = "Work"}});
  EXPECT_EQ(folders.size(), 4);
  EXPECT_EQ(folders[2].key, kArchiveChoice);
  EXPECT_TRUE(folders[2].separatorBefore);
  // A name arrives by sync as written: no letter of it becomes a shortcut.
  const QList<MenuEntry> rnd = notesFolderMenu({NotesFolder{.name = "R&D"}});
  // The key keeps the name as stored, because it is what identifies the folder when the entry is
  // chosen. The label doubles the ampersand, since Qt menus take a single & as a shortcut mark and
  // draw && as one &.
  EXPECT_EQ(rnd[0].key, "R&D");
  EXPECT_EQ(rnd[0].label, "R&&D");
  NotesView view;
  view.chooseFolder(QStringLiteral("R&D"));
  EXPECT_EQ(notesReadMenu(view)[3].label, "Read \"R&&D\"");
  EXPECT_EQ(notesReadMenu(view)[3].key, "folder:R&D");
}

}  // namespace
