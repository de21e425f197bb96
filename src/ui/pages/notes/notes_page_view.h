#pragma once

#include "ui/kit/page_context.h"
#include "ui/kit/reactive_view.h"
#include "ui/pages/notes/notes_page_snapshot.h"

#include <QCoroTask>
#include <QPointer>

class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace mp {

class ElidedLabel;
class NoteCardDelegate;
class NotesFolderPane;
class NotesListModel;
class NoteEditor;

// The Notes section: on a window wider than 900 the folder pane, the list of
// cards and the open note side by side; narrower, the list with a folder
// menu, and the open note alone in its place. The list is searched, sorted
// and shown as a grid or a list of cards; the bin's cards restore or delete
// for good. The main window hands a note to open as the property "openNote".
class NotesPage : public ReactiveView {
  Q_OBJECT

 public:
  explicit NotesPage(PageContext context, QWidget* parent = nullptr);
  ~NotesPage() override;

  const NotesPageSnapshot& snapshot() const { return _snapshot; }
  const NotesView& view() const { return _view; }
  QListView* list() const { return _list; }
  NoteCardDelegate* delegate() const { return _delegate; }
  // The open note's editor, if a note is open.
  NoteEditor* openNote() const { return _open; }

  void chooseFolder(const QString& name);
  void showArchive();
  void showTrash();
  void setSearch(const QString& text);
  void openNoteById(const QString& id);
  void closeNote();
  // A new empty note in the chosen folder, opened.
  void newNote();
  QCoro::Task<> newFolder();
  QCoro::Task<> openFolderMenu();
  QCoro::Task<> openReadMenu();
  QCoro::Task<> openSortMenu();
  QCoro::Task<> openMoreMenu();
  void toggleView();
  void restore(const QString& noteId);
  // Asks first: the bin was the last way back.
  QCoro::Task<> deleteForever(const QString& noteId);

 protected:
  void refresh() override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QWidget* makeListPane();
  QToolButton* headerButton(const QString& key, const QString& icon, const QString& tip);
  void cardClicked(int row);
  void readAloud(const QString& choice);
  void applyGrid();
  void placeOpenNote();
  double windowWidth() const;

  PageContext _context;
  NotesView _view;
  NotesPageSnapshot _snapshot;
  NotesFolderPane* _folders;
  QWidget* _folderDivider;
  QWidget* _listPane;
  QWidget* _editorDivider;
  QWidget* _editorSlot;
  NoteEditor* _open = nullptr;
  ElidedLabel* _title;
  QLabel* _count;
  QToolButton* _folderMenu;
  QToolButton* _more;
  QToolButton* _read;
  QToolButton* _viewToggle;
  QToolButton* _sort;
  QPushButton* _new;
  QLineEdit* _search;
  QStackedWidget* _body;
  QListView* _list;
  NotesListModel* _model;
  NoteCardDelegate* _delegate;
  QWidget* _empty = nullptr;
};

}  // namespace mp
