/*
 * Turns the notes, the settings and the view's choices into plain values that the Notes page can
 * show, without touching a widget. NotesView holds what the user chose: a folder, the archive or
 * the bin, a search and the open note. notesPageSnapshot derives the layout from the widths,
 * gathers folders and the open note in one pass, then has notesShown filter and sort the list and
 * noteCard prepare each result for drawing. The menu functions build entries whose keys, not
 * labels, identify the choice.
 */
#include "ui/pages/notes/notes_page_snapshot.h"

#include "core/enum_names.h"
#include "core/records/note.h"
#include "core/settings/settings.h"
#include "ui/pages/notes/note_paper.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <cmath>

namespace mp {

// Serves both as the view's choice of no folder filter and as the folder value of a note filed
// nowhere in particular.
const QString kAllNotesFolder = QStringLiteral("All notes");

namespace {

constexpr int kCardsPerColumn = 230;
constexpr int kShownItems = 4;

bool matches(const Note& n, const QString& search) {
  if (n.title.contains(search, Qt::CaseInsensitive) || n.body.contains(search, Qt::CaseInsensitive)) return true;
  return std::any_of(n.checklist.begin(), n.checklist.end(),
                     [&](const ChecklistItem& item) { return item.text.contains(search, Qt::CaseInsensitive); });
}

// A folder's name as a menu shows it: "&" would underline the next letter.
QString asWritten(const QString& name) { return QString(name).replace(QLatin1Char('&'), QLatin1String("&&")); }

MenuEntry entry(const QString& key, const QString& label, bool separatorBefore = false) {
  return MenuEntry{.key = key, .label = label, .separatorBefore = separatorBefore};
}

struct SortChoice {
  const char* key;
  const char* label;
};
// The keys must equal the names enumName gives for NotesSort, because notesMoreMenu finds the
// checked entry by comparing the two.
constexpr std::array<SortChoice, 3> kSorts{{{"updated", "Last edited"}, {"created", "Date created"}, {"title", "Title"}}};

}  // namespace

void NotesView::chooseFolder(const QString& name) {
  folder = name;
  archive = false;
  trash = false;
}

// The chosen folder is kept, so notesReadMenu still offers it while the archive is shown.
void NotesView::showArchive() {
  archive = true;
  trash = false;
}

void NotesView::showTrash() {
  trash = true;
  archive = false;
}

void NotesView::chooseFromMenu(const QString& value) {
  // Both flags are assigned on every call, so picking a folder also leaves the archive or the bin,
  // and at most one flag is set as long as the two keys differ.
  archive = value == kArchiveChoice;
  trash = value == kTrashChoice;
  if (!archive && !trash) folder = value;
}

void NotesView::hand(const std::optional<QString>& id) {
  // Handing over the same id again does not reopen a note the user has closed. An empty id in
  // between resets this: "a", "a", none, "a" opens the note twice, at the first and the last.
  if (id && id != handed) openId = id;
  handed = id;
}

// Both limits are exclusive: a window of exactly 900 is not wide and one of exactly 600 is not
// narrow.
bool notesWide(double windowWidth) { return windowWidth > 900; }
bool notesNarrow(double windowWidth) { return windowWidth < 600; }

// At width 700 the folder menu joins the read, view and sort controls; below 600 those three and
// the new note button give way to the more menu.
NotesHeader notesHeader(double windowWidth, bool trash) {
  const bool wide = notesWide(windowWidth);
  const bool narrow = notesNarrow(windowWidth);
  return NotesHeader{.folderMenu = !wide,
                     .more = narrow,
                     .readMenu = !narrow,
                     .viewToggle = !narrow,
                     .sortMenu = !narrow,
                     .newNote = !narrow && !trash};
}

NotesGrid notesGrid(double listWidth, bool grid) {
  if (!grid) return NotesGrid{.columns = 1, .rowHeight = 96};
  // A width of 1000 gives 1000 / 230 = 4 columns. 300 gives 1, raised to 2, and a negative width
  // counts as 0, so there are never fewer than 2 or more than 6.
  const int columns = std::clamp(static_cast<int>(std::floor(std::max(0.0, listWidth) / kCardsPerColumn)), 2, 6);
  return NotesGrid{.columns = columns, .rowHeight = listWidth >= 600 ? 190 : 172};
}

double notesListWidth(double pageWidth, bool wide, bool noteOpen) {
  if (!wide) return pageWidth;
  const double rest = std::max(0.0, pageWidth - kFolderPaneWidth - 1);
  // With a note open the list takes five elevenths: a rest of 1101 gives (1101 - 1) * 5 / 11 =
  // 500, which leaves the larger share to the note.
  return noteOpen ? (rest - 1) * 5 / 11 : rest;
}

// The note must not be null. The card holds on to it because the delegate paints a lone sketch
// from its strokes.
NoteCard noteCard(const NotePtr& note, bool selected, bool trash, bool dark) {
  const Note& n = *note;
  NoteCard card{.note = note,
                .title = n.title.isEmpty() ? QStringLiteral("Untitled") : n.title,
                .pinned = n.pinned,
                .hasSketch = !n.strokes.isEmpty(),
                .sketchOnly = n.body.isEmpty() && n.checklist.isEmpty() && !n.strokes.isEmpty(),
                .body = n.body,
                .bodyLines = n.checklist.isEmpty() ? 6 : 2,
                .items = n.checklist.mid(0, kShownItems),
                .selected = selected,
                .trash = trash,
                .updatedAt = n.updatedAt};
  // Without a colour of its own the card's paper stays empty, and the delegate falls back to the
  // theme's surface.
  if (n.color) card.paper = paperColour(*n.color, dark);
  // Left empty in the bin, where the buttons take the footer's right side, and for notes without a
  // folder of their own.
  if (!trash && n.folder != kAllNotesFolder) card.folder = n.folder;
  return card;
}

QList<NotePtr> notesShown(const QList<NotePtr>& notes, NotesSort sort, const NotesView& view) {
  QList<NotePtr> shown;
  // The folder stays set while the archive or the bin is open, so it must not filter there.
  const bool inFolder = !view.trash && !view.archive && view.folder != kAllNotesFolder;
  for (const NotePtr& n : notes) {
    // The bin takes deleted notes whether archived or not; elsewhere a deleted note is left out
    // and the archived flag must match the view.
    if (view.trash ? !n->deleted : (n->deleted || n->archived != view.archive)) continue;
    if (inFolder && n->folder != view.folder) continue;
    if (!view.search.isEmpty() && !matches(*n, view.search)) continue;
    shown.append(n);
  }
  auto pinnedFirst = [](const NotePtr& a, const NotePtr& b) { return a->pinned && !b->pinned; };
  switch (sort) {
    case NotesSort::title: {
      // Lowered once each, compared as UTF-16 code units.
      QHash<const Note*, QString> keys;
      // Raw pointers can serve as keys here, as shown keeps the notes alive while the sort moves
      // its entries about.
      keys.reserve(shown.size());
      for (const NotePtr& n : shown) keys.insert(n.get(), n->title.toLower());
      // Pinned notes come first, then "apple" before "Zoo" thanks to the lowering. The sort is
      // stable, so equal titles keep the order they came in.
      std::stable_sort(shown.begin(), shown.end(), [&](const NotePtr& a, const NotePtr& b) {
        if (a->pinned != b->pinned) return a->pinned;
        return keys.value(a.get()) < keys.value(b.get());
      });
      break;
    }
    case NotesSort::created:
      std::stable_sort(shown.begin(), shown.end(), [&](const NotePtr& a, const NotePtr& b) {
        if (a->pinned != b->pinned) return pinnedFirst(a, b);
        return a->createdAt > b->createdAt;
      });
      break;
    case NotesSort::updated:
      std::stable_sort(shown.begin(), shown.end(), [&](const NotePtr& a, const NotePtr& b) {
        // pinnedFirst is asked just when the pins differ; otherwise the newest edit leads, and
        // equal times keep their incoming order.
        if (a->pinned != b->pinned) return pinnedFirst(a, b);
        return a->updatedAt > b->updatedAt;
      });
      break;
  }
  return shown;
}

NotesPageSnapshot notesPageSnapshot(const QList<NotePtr>& notes, const Settings& settings, const NotesView& view,
                                    double windowWidth, double listWidth, bool dark) {
  NotesPageSnapshot s;
  s.wide = notesWide(windowWidth);
  s.narrow = notesNarrow(windowWidth);
  s.header = notesHeader(windowWidth, view.trash);
  s.title = view.trash ? QStringLiteral("Trash") : view.archive ? QStringLiteral("Archive") : view.folder;
  s.grid = settings.notesGrid;
  s.sort = settings.notesSort;
  s.shape = notesGrid(listWidth, s.grid);

  // Folders in order of first appearance among the live notes, counted without the archive.
  int all = 0;
  // Maps a folder's name to its place in s.folders. Place 0 belongs to kAllNotesFolder and is
  // never entered here.
  QHash<QString, int> at;
  s.folders.append(NotesFolder{.name = kAllNotesFolder});
  for (const NotePtr& n : notes) {
    // Comes before the check for deleted notes, so a note in the bin can be open too. An id that
    // matches nothing leaves s.open empty, and the list shows as if no note were open.
    if (view.openId && !s.open && n->id == *view.openId) s.open = n;
    if (n->deleted) continue;
    auto found = at.constFind(n->folder);
    int index = 0;
    if (n->folder == kAllNotesFolder) {
      index = 0;
    } else if (found == at.constEnd()) {
      index = static_cast<int>(s.folders.size());
      at.insert(n->folder, index);
      s.folders.append(NotesFolder{.name = n->folder});
    } else {
      index = *found;
    }
    // Comes after the folder was added, so a folder whose notes are all archived is still listed,
    // with count 0.
    if (n->archived) continue;
    ++all;
    // Place 0 gets the total after the loop instead. Two notes in "Work", one in kAllNotesFolder
    // and an archived one in "Home" give counts of 3, 2 and 0.
    if (index > 0) ++s.folders[index].count;
  }
  s.folders[0].count = all;
  const bool inView = !view.archive && !view.trash;
  for (NotesFolder& f : s.folders) f.selected = inView && f.name == view.folder;
  s.archiveSelected = view.archive;
  s.trashSelected = view.trash;

  // In a window that is not wide the open note takes the list's place.
  s.listShown = !s.open || s.wide;
  s.foldersShown = s.wide;
  const QList<NotePtr> shown = notesShown(notes, s.sort, view);
  s.count = static_cast<int>(shown.size());
  s.cards.reserve(shown.size());
  // Compares pointers, which works because s.open was taken from the same list; with no note open
  // nothing matches.
  for (const NotePtr& n : shown) s.cards.append(noteCard(n, s.open == n, view.trash, dark));
  if (shown.isEmpty()) {
    s.emptyTitle = view.trash ? QStringLiteral("Trash is empty") : QStringLiteral("No notes yet");
    if (!view.trash)
      s.emptyText = s.narrow ? QStringLiteral("Tap + to start writing.")
                             : QStringLiteral("Tap \"New note\" to start writing.");
  }
  return s;
}

QList<MenuEntry> notesFolderMenu(const QList<NotesFolder>& folders) {
  QList<MenuEntry> entries;
  // The key keeps the plain name, which chooseFromMenu stores as the folder; just the label has
  // its "&" doubled.
  for (const NotesFolder& f : folders) entries.append(entry(f.name, asWritten(f.name)));
  entries.append(entry(kArchiveChoice, QStringLiteral("Archive"), true));
  entries.append(entry(kTrashChoice, QStringLiteral("Trash")));
  return entries;
}

QList<MenuEntry> notesReadMenu(const NotesView& view) {
  QList<MenuEntry> entries{entry(QStringLiteral("all"), QStringLiteral("Read every note")),
                           entry(QStringLiteral("pinned"), QStringLiteral("Read pinned notes")),
                           entry(QStringLiteral("changed"), QStringLiteral("Read notes changed since last time"))};
  // The "folder:" prefix keeps a folder named "all" or "stop" apart from the fixed keys.
  if (view.folder != kAllNotesFolder)
    entries.append(
        entry(QStringLiteral("folder:") + view.folder, QStringLiteral("Read \"%1\"").arg(asWritten(view.folder))));
  entries.append(entry(QStringLiteral("stop"), QStringLiteral("Stop reading")));
  return entries;
}

QList<MenuEntry> notesSortMenu() {
  QList<MenuEntry> entries;
  for (const SortChoice& c : kSorts) entries.append(entry(QString::fromLatin1(c.key), QString::fromLatin1(c.label)));
  return entries;
}

QList<MenuEntry> notesMoreMenu(const Settings& settings) {
  // The label names the view that the entry switches to, not the current one; the key is the same
  // for both.
  QList<MenuEntry> entries{
      entry(QStringLiteral("view"), settings.notesGrid ? QStringLiteral("List view") : QStringLiteral("Grid view"))};
  // Puts the separator above the first sort entry alone.
  bool first = true;
  for (const SortChoice& c : kSorts) {
    const QString key = QString::fromLatin1(c.key);
    MenuEntry e = entry(QStringLiteral("sort:") + key, QStringLiteral("Sort: ") + QString::fromLatin1(c.label), first);
    e.checkable = true;
    const std::string_view current = enumName(settings.notesSort);
    // A string_view need not end in a null character, so its length is passed along.
    e.checked = QString::fromLatin1(current.data(), static_cast<qsizetype>(current.size())) == key;
    entries.append(e);
    first = false;
  }
  entries.append(entry(QStringLiteral("all"), QStringLiteral("Read every note aloud"), true));
  entries.append(entry(QStringLiteral("pinned"), QStringLiteral("Read pinned notes")));
  entries.append(entry(QStringLiteral("changed"), QStringLiteral("Read notes changed since last time")));
  entries.append(entry(QStringLiteral("stop"), QStringLiteral("Stop reading")));
  return entries;
}

}  // namespace mp
