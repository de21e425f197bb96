#pragma once

#include "core/records/checklist_item.h"
#include "core/records/record_ptrs.h"
#include "core/settings/settings_enums.h"
#include "core/time/time.h"
#include "ui/kit/presenter.h"

#include <QList>
#include <QString>

#include <optional>

namespace mp {

struct Note;
struct Settings;

// "All notes": the view over every folder and the folder of a note in none.
extern const QString kAllNotesFolder;

// What the Notes page is looking at; lives as long as the page, never stored.
// At most one of `archive` and `trash` is on.
struct NotesView {
  QString folder = kAllNotesFolder;
  // As typed: not trimmed.
  QString search;
  bool archive = false;
  bool trash = false;
  // The note in the editor.
  std::optional<QString> openId;
  // The id the main window handed last ("note:<id>"); none while it hands none.
  std::optional<QString> handed;

  // A folder of the pane or the folder menu: both views end.
  void chooseFolder(const QString& name);
  // The archive keeps the chosen folder (its read-out is still offered).
  void showArchive();
  void showTrash();
  // A choice of the folder menu: a folder's name, "__archive" or "__trash".
  void chooseFromMenu(const QString& value);
  // The id the main window hands on every change: a new one opens its note;
  // the same one again, or none, leaves the open note as it is (a note the
  // user closed stays closed).
  void hand(const std::optional<QString>& id);
};

// Where the folder menu's entries for the two views lead.
inline const QString kArchiveChoice = QStringLiteral("__archive");
inline const QString kTrashChoice = QStringLiteral("__trash");

// The window-width classes of the page: wide (> 900) shows the folder pane
// beside the list and the open note beside both; narrow (< 600) folds the
// header's controls into "More".
bool notesWide(double windowWidth);
bool notesNarrow(double windowWidth);

// The controls of the list's header at a window width.
struct NotesHeader {
  bool folderMenu = false;  // the folder pane's stand-in, while not wide
  bool more = false;        // narrow: view, sort and read-outs in one menu
  bool readMenu = false;
  bool viewToggle = false;
  bool sortMenu = false;
  bool newNote = false;     // not narrow and not in the bin
};
NotesHeader notesHeader(double windowWidth, bool trash);

// The grid from the list pane's width: floor(width / 230) columns kept within
// 2..6 (1 as a list); rows 96 high as a list, else 190 (172 below 600).
struct NotesGrid {
  int columns = 1;
  int rowHeight = 96;
  static constexpr int kGap = 10;
  static constexpr int kSide = 16;
  static constexpr int kBottom = 30;
};
NotesGrid notesGrid(double listWidth, bool grid);
// How wide the list pane is in a page this wide: beside a 210 pane and a
// divider when wide, sharing the rest 5 : 6 with the open note.
constexpr int kFolderPaneWidth = 210;
double notesListWidth(double pageWidth, bool wide, bool noteOpen);

// One entry of the folder pane.
struct NotesFolder {
  QString name;
  // Live notes not archived (every folder's for "All notes").
  int count = 0;
  bool selected = false;
};

// One card: what the card delegate draws.
struct NoteCard {
  NotePtr note;
  QString title;  // "Untitled" when empty
  bool pinned = false;
  bool hasSketch = false;
  // Only a sketch to show: drawn over the whole preview.
  bool sketchOnly = false;
  QString body;
  // At most 2 lines above checklist items, else 6.
  int bodyLines = 6;
  // The first 4 checklist items.
  QList<ChecklistItem> items;
  // The paper for the theme; none: the theme's surface.
  std::optional<Argb> paper;
  bool selected = false;
  bool trash = false;
  // The folder's name at the foot; empty for "All notes" and in the bin.
  QString folder;
  // The footer's age is read at paint time, so minutes pass without a rebuild.
  Time updatedAt;
};
NoteCard noteCard(const NotePtr& note, bool selected, bool trash, bool dark);

// The notes the list shows: the bin's (any folder, archived or not), else the
// live notes archived or not as the archive view says, of the chosen folder
// outside the archive; narrowed by the search (case folded, in title, body or
// a checklist item). Pinned first, then by `sort` (title: case-lowered UTF-16
// ascending; created, updated: newest first), ties in stored order.
QList<NotePtr> notesShown(const QList<NotePtr>& notes, NotesSort sort, const NotesView& view);

// The Notes page as it shows at a window width, with a list pane as wide.
struct NotesPageSnapshot {
  bool wide = false;
  bool narrow = false;
  NotesHeader header;
  QString title;  // "Trash", "Archive" or the folder
  int count = 0;  // notes listed, after the search
  QList<NotesFolder> folders;
  bool archiveSelected = false;
  bool trashSelected = false;
  bool grid = true;
  NotesSort sort = NotesSort::updated;
  NotesGrid shape;
  QList<NoteCard> cards;
  // Set when nothing is listed.
  QString emptyTitle;
  QString emptyText;
  // The open note (the bin's too), none when the id matches none.
  NotePtr open;
  // The list pane shows unless a note is open in a window that is not wide.
  bool listShown = true;
  bool foldersShown = false;
};
NotesPageSnapshot notesPageSnapshot(const QList<NotePtr>& notes, const Settings& settings, const NotesView& view,
                                    double windowWidth, double listWidth, bool dark);

// The header's menus.
QList<MenuEntry> notesFolderMenu(const QList<NotesFolder>& folders);
QList<MenuEntry> notesReadMenu(const NotesView& view);
QList<MenuEntry> notesSortMenu();
QList<MenuEntry> notesMoreMenu(const Settings& settings);

}  // namespace mp
