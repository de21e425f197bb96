/*
 * Builds the Notes section's widgets once, then keeps them in step with one description of the
 * page. User actions and handed-in ids change _view, while edits to notes or settings go to the
 * application state. Either way refresh() computes a new NotesPageSnapshot from state, view and
 * widths, and copies it into folder pane, header, card model and editor slot. The widgets decide
 * nothing themselves, so a new control belongs in the snapshot first. Menus and questions are
 * coroutines that can outlast the page, hence the check of self after each wait.
 */
#include "ui/pages/notes/notes_page_view.h"

#include "core/async/spawn.h"
#include "core/enum_names.h"
#include "core/records/note.h"
#include "core/settings/settings.h"
#include "core/state/app_state.h"
#include "core/voice/voice_router.h"
#include "ui/kit/elided_label.h"
#include "ui/kit/presenter.h"
#include "ui/kit/quiet_set.h"
#include "ui/kit/search_field.h"
#include "ui/kit/section_label.h"
#include "ui/pages/notes/notes_folder_pane.h"
#include "ui/pages/notes/notes_list.h"
#include "ui/pages/notes/note_editor_view.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace mp {

namespace {

// Gives the first note with this id, or null when none has it. Callers search the state's current
// list each time instead of trusting a card, which may be older than the store.
NotePtr noteById(const QList<NotePtr>& notes, const QString& id) {
  for (const NotePtr& n : notes)
    if (n->id == id) return n;
  return nullptr;
}

QFrame* divider(const Theme& theme, QWidget* parent) {
  auto* line = new QFrame(parent);
  line->setFixedWidth(1);
  line->setStyleSheet(QStringLiteral("background: %1;").arg(cssColor(theme.colors.hairline)));
  return line;
}

// Takes the choice by value so the coroutine owns the string while it is suspended; a reference
// could outlive the caller's text. Whatever the reading yields is dropped.
QCoro::Task<> readNotes(AppState* state, QString choice) {
  auto reading = state->readNotesAloud(std::move(choice));
  co_await std::move(reading);
}

}  // namespace

// The order matters: makeListPane() creates the header buttons that the list of widgets to hide
// names further down, and those members hold no usable pointer before it has run.
NotesPage::NotesPage(PageContext context, QWidget* parent) : ReactiveView(parent), _context(std::move(context)) {
  setObjectName(QStringLiteral("notesPage"));
  const Theme& t = *_context.view.theme;
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  // The pane reports choices through these callbacks and the page changes its own _view. Making a
  // folder has to wait for a typed name, so that one is spawned as a coroutine.
  _folders = new NotesFolderPane(
      t,
      {.folder = [this](const QString& name) { chooseFolder(name); },
       .newFolder = [this] { spawn(newFolder(), QStringLiteral("new notes folder")); },
       .archive = [this] { showArchive(); },
       .trash = [this] { showTrash(); }},
      this);
  _folders->setFixedWidth(kFolderPaneWidth);
  row->addWidget(_folders);
  _folderDivider = divider(t, this);
  row->addWidget(_folderDivider);
  _listPane = makeListPane();
  // The stretch of 5 here and of 6 on the editor slot must match the split notesListWidth()
  // assumes, as the column count comes from that width. In a 1200 wide page with a note open,
  // about 988 is left after the folder pane and dividers, so the list gets about 449, and
  // floor(449 / 230) = 1 is raised to 2 columns.
  row->addWidget(_listPane, 5);
  _editorDivider = divider(t, this);
  row->addWidget(_editorDivider);
  _editorSlot = new QWidget(this);
  _editorSlot->setObjectName(QStringLiteral("notesEditorSlot"));
  auto* slotLayout = new QVBoxLayout(_editorSlot);
  slotLayout->setContentsMargins(0, 0, 0, 0);
  row->addWidget(_editorSlot, 6);
  // Shown by the first refresh where the width asks for them: hidden, they
  // do not hold a narrow window wide.
  const QList<QWidget*> shownLater{_folders, _folderDivider, _editorDivider, _editorSlot, _folderMenu,
                                   _more,    _read,          _viewToggle,    _sort,       _new};
  for (QWidget* w : shownLater) w->hide();

  // Notes and settings are the two collections refresh() reads from the state, so changes to
  // others are filtered out. If the snapshot starts to use another collection, it must be added
  // here.
  watch(_context.view.state, &AppState::changed,
        [](Collections c) { return c.testAnyFlags(Collection::notes | Collection::settings); });
  // Ages move with the minutes; the cards stay as they are.
  connect(_context.view.state, &AppState::minuteTicked, this, [this] { _list->viewport()->update(); });
}

// The editor on show and those placeOpenNote() has hidden and queued for deletion are all direct
// children of the slot, so this finds both kinds. Qt drops a pending deleteLater when its object
// is destroyed earlier.
NotesPage::~NotesPage() {
  // An editor on its way out (deleteLater) tells this page when it is gone: it goes now, while
  // the page is whole, not later among the children of a page half taken apart.
  qDeleteAll(_editorSlot->findChildren<NoteEditor*>(Qt::FindDirectChildrenOnly));
}

// Parents the button to _listPane, so that member must be set before the first call. The key
// becomes the object name, not a visible text.
QToolButton* NotesPage::headerButton(const QString& key, const QString& icon, const QString& tip) {
  const Theme& t = *_context.view.theme;
  auto* b = new QToolButton(_listPane);
  b->setObjectName(key);
  b->setIcon(materialIcon(icon, qcolor(t.colors.muted), 22));
  b->setIconSize(QSize(22, 22));
  b->setToolTip(tip);
  return b;
}

// Sets _listPane itself as well as returning it, because headerButton() already needs the member
// while the pane is being filled.
QWidget* NotesPage::makeListPane() {
  const Theme& t = *_context.view.theme;
  _listPane = new QWidget(this);
  _listPane->setObjectName(QStringLiteral("notesListPane"));
  auto* column = new QVBoxLayout(_listPane);
  column->setContentsMargins(0, 16, 0, 0);
  column->setSpacing(10);

  auto* header = new QHBoxLayout;
  header->setContentsMargins(16, 0, 12, 0);
  header->setSpacing(6);
  _title = new ElidedLabel(QString(), _listPane);
  _title->setObjectName(QStringLiteral("notesTitle"));
  _title->setFont(themeFont(t, 24, 800));
  header->addWidget(_title, 0);
  _count = new QLabel(_listPane);
  _count->setObjectName(QStringLiteral("notesCount"));
  _count->setFont(themeFont(t, 15, 500));
  _count->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(t.colors.muted)));
  header->addSpacing(4);
  header->addWidget(_count, 0, Qt::AlignVCenter);
  header->addStretch(1);
  // Connects a button to one of the page's menu coroutines, given as a member pointer. The
  // description is captured as a bare pointer and read at each click, so it must be a string
  // literal or live as long as the page.
  auto spawnOn = [this](QToolButton* b, QCoro::Task<> (NotesPage::*open)(), const char* what) {
    connect(b, &QToolButton::clicked, this, [this, open, what] { spawn((this->*open)(), QString::fromLatin1(what)); });
  };
  _folderMenu = headerButton(QStringLiteral("notesFolderMenu"), QStringLiteral("folder_open"), QString());
  _folderMenu->setAccessibleName(QStringLiteral("Folders"));
  spawnOn(_folderMenu, &NotesPage::openFolderMenu, "notes folder menu");
  header->addWidget(_folderMenu);
  _more = headerButton(QStringLiteral("notesMore"), QStringLiteral("more_vert"), QStringLiteral("More"));
  spawnOn(_more, &NotesPage::openMoreMenu, "notes menu");
  header->addWidget(_more);
  _read = headerButton(QStringLiteral("notesRead"), QStringLiteral("record_voice_over"), QStringLiteral("Read notes aloud"));
  spawnOn(_read, &NotesPage::openReadMenu, "notes read-out menu");
  header->addWidget(_read);
  _viewToggle = headerButton(QStringLiteral("notesViewToggle"), QStringLiteral("view_agenda"), QStringLiteral("List view"));
  connect(_viewToggle, &QToolButton::clicked, this, [this] { toggleView(); });
  header->addWidget(_viewToggle);
  _sort = headerButton(QStringLiteral("notesSort"), QStringLiteral("sort"), QStringLiteral("Sort"));
  spawnOn(_sort, &NotesPage::openSortMenu, "notes sort menu");
  header->addWidget(_sort);
  _new = new QPushButton(QStringLiteral("New note"), _listPane);
  _new->setObjectName(QStringLiteral("notesNew"));
  _new->setIcon(materialIcon(QStringLiteral("edit_note"), qcolor(t.colors.onPrimary), 20));
  _new->setIconSize(QSize(20, 20));
  connect(_new, &QPushButton::clicked, this, [this] { newNote(); });
  header->addSpacing(4);
  header->addWidget(_new);
  column->addLayout(header);

  _search = makeSearchField(t, QStringLiteral("notesSearch"), QStringLiteral("Search notes"), _listPane);
  connect(_search, &QLineEdit::textChanged, this, [this](const QString& text) { setSearch(text); });
  auto* searchRow = new QHBoxLayout;
  searchRow->setContentsMargins(16, 0, 16, 0);
  searchRow->addWidget(_search);
  column->addLayout(searchRow);

  // The list stays in this stack for good; refresh() adds a hint page beside it when no card is
  // listed and takes it out again when there are some.
  _body = new QStackedWidget(_listPane);
  _list = new QListView(_body);
  _list->setObjectName(QStringLiteral("notesList"));
  _list->setFrameShape(QFrame::NoFrame);
  _list->setViewMode(QListView::ListMode);
  // Flow to the right with wrapping makes both looks out of one view: the cell width set by
  // applyGrid() decides how many cards fit in a row, and one column reads as a list.
  _list->setFlow(QListView::LeftToRight);
  _list->setWrapping(true);
  _list->setResizeMode(QListView::Adjust);
  _list->setMovement(QListView::Static);
  // With uniform sizes the view measures one card and reuses the answer, which is why applyGrid()
  // has to reset it when the cell size changes.
  _list->setUniformItemSizes(true);
  _list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  _list->verticalScrollBar()->setSingleStep(24);
  _list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _list->setSelectionMode(QAbstractItemView::NoSelection);
  _list->setMouseTracking(true);
  _list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
  _model = new NotesListModel(_list);
  _list->setModel(_model);
  _delegate = new NoteCardDelegate(t, _list);
  _list->setItemDelegate(_delegate);
  // The viewport is watched, not the list: it also narrows when the vertical scroll bar appears,
  // while the list keeps its width.
  _list->viewport()->installEventFilter(this);
  connect(_list, &QListView::clicked, this, [this](const QModelIndex& index) { cardClicked(index.row()); });
  connect(_delegate, &NoteCardDelegate::restoreClicked, this,
          [this](int row) { restore(_model->card(row).note->id); });
  connect(_delegate, &NoteCardDelegate::deleteForeverClicked, this, [this](int row) {
    spawn(deleteForever(_model->card(row).note->id), QStringLiteral("delete note forever"));
  });
  _body->addWidget(_list);
  auto* bodyRow = new QHBoxLayout;
  // The cards' right gap and the scroll bar make up the right inset.
  bodyRow->setContentsMargins(16, 0, 6, 0);
  bodyRow->addWidget(_body);
  column->addLayout(bodyRow, 1);
  return _listPane;
}

// The width classes go by the top-level window, not by this page, which may be narrower than its
// window.
double NotesPage::windowWidth() const { return window()->width(); }

// Like the other calls that change _view, this refreshes at once, so snapshot() already shows the
// new state when it returns.
void NotesPage::chooseFolder(const QString& name) {
  _view.chooseFolder(name);
  refresh();
}

void NotesPage::showArchive() {
  _view.showArchive();
  refresh();
}

void NotesPage::showTrash() {
  _view.showTrash();
  refresh();
}

// Serves both typing and callers in code. The field is brought to the text first, and the
// comparison then ends a repeated call, so even a signal sent back by that write would lead to one
// refresh, not a loop.
void NotesPage::setSearch(const QString& text) {
  setQuietly(_search, text);
  if (_view.search == text) return;
  _view.search = text;
  refresh();
}

// The id is not checked here. If no note has it, no editor shows, but the id is kept, and a later
// refresh opens the note once the state holds it.
void NotesPage::openNoteById(const QString& id) {
  _view.openId = id;
  refresh();
}

void NotesPage::closeNote() {
  _view.openId.reset();
  refresh();
}

// The note is stored before it is opened, since refresh() looks for the open id among the state's
// notes. Under "All notes" it gets that name as its folder, which stands for a note in none.
void NotesPage::newNote() {
  auto note = std::make_shared<Note>(Note{.folder = _view.folder});
  _context.view.state->upsertNote(note);
  openNoteById(note->id);
}

// A folder comes into being through a note that carries its name, so an empty note is stored and
// opened. The name is trimmed: "  Work " gives "Work", and blanks alone create nothing.
QCoro::Task<> NotesPage::newFolder() {
  QPointer<NotesPage> self(this);
  auto asking = _context.view.presenter->prompt(
      this, PromptRequest{.title = QStringLiteral("New folder"), .okLabel = QStringLiteral("Create")});
  const std::optional<QString> typed = co_await std::move(asking);
  // The page may have been destroyed while the question was open, so self is tested before any
  // member is touched. An empty optional means no answer was given. The menu coroutines below
  // follow the same pattern.
  if (!self || !typed) co_return;
  const QString name = typed->trimmed();
  if (name.isEmpty()) co_return;
  auto note = std::make_shared<Note>(Note{.folder = name});
  _context.view.state->upsertNote(note);
  _view.folder = name;
  openNoteById(note->id);
}

// The entries come from the last refresh's folders. The answer is a folder's name or one of the
// two reserved choices, which chooseFromMenu() tells apart.
QCoro::Task<> NotesPage::openFolderMenu() {
  QPointer<NotesPage> self(this);
  auto asking = _context.view.presenter->menu(_folderMenu, notesFolderMenu(_snapshot.folders));
  const std::optional<QString> chosen = co_await std::move(asking);
  if (!self || !chosen) co_return;
  _view.chooseFromMenu(*chosen);
  refresh();
}

// Shared by the read-out menu and "More". "stop" returns even without a voice service, so it never
// goes on to be read as a choice of notes.
void NotesPage::readAloud(const QString& choice) {
  if (choice == QLatin1String("stop")) {
    if (VoiceRouter* voice = _context.view.services.voice) spawn(voice->stop(), QStringLiteral("stop reading notes"));
    return;
  }
  spawn(readNotes(_context.view.state, choice), QStringLiteral("read notes aloud"));
}

QCoro::Task<> NotesPage::openReadMenu() {
  QPointer<NotesPage> self(this);
  auto asking = _context.view.presenter->menu(_read, notesReadMenu(_view));
  const std::optional<QString> chosen = co_await std::move(asking);
  if (!self || !chosen) co_return;
  readAloud(*chosen);
}

QCoro::Task<> NotesPage::openSortMenu() {
  QPointer<NotesPage> self(this);
  auto asking = _context.view.presenter->menu(_sort, notesSortMenu());
  const std::optional<QString> chosen = co_await std::move(asking);
  if (!self || !chosen) co_return;
  // A name that matches no NotesSort changes nothing. There is no refresh here: the page relies on
  // the settings change reaching it through the watch set up in the constructor.
  if (const auto sort = enumFromName<NotesSort>(chosen->toStdString()))
    _context.view.state->updateSettings([sort](Settings& s) { s.notesSort = *sort; });
}

QCoro::Task<> NotesPage::openMoreMenu() {
  QPointer<NotesPage> self(this);
  auto asking = _context.view.presenter->menu(_more, notesMoreMenu(_context.view.state->settings()));
  const std::optional<QString> chosen = co_await std::move(asking);
  if (!self || !chosen) co_return;
  // Entries are told apart by their value: "view", then "sort:" and a name, where "sort:title"
  // loses its first five characters and gives "title". Everything else goes to readAloud(), so a
  // new kind of entry needs its own branch before that.
  if (*chosen == QLatin1String("view")) {
    toggleView();
  } else if (chosen->startsWith(QLatin1String("sort:"))) {
    if (const auto sort = enumFromName<NotesSort>(chosen->mid(5).toStdString()))
      _context.view.state->updateSettings([sort](Settings& s) { s.notesSort = *sort; });
  } else {
    readAloud(*chosen);
  }
}

void NotesPage::toggleView() {
  _context.view.state->updateSettings([](Settings& s) { s.notesGrid = !s.notesGrid; });
}

// Looks the note up afresh and acts only if it is still in the bin, so a click on an outdated card
// does nothing.
void NotesPage::restore(const QString& noteId) {
  const NotePtr note = noteById(_context.view.state->notes(), noteId);
  if (note && note->deleted) _context.view.state->restoreNote(note);
}

QCoro::Task<> NotesPage::deleteForever(const QString& noteId) {
  QPointer<NotesPage> self(this);
  // This first lookup supplies the title for the question and skips the question when the note is
  // already gone. The purge below does not use it.
  const NotePtr shown = noteById(_context.view.state->notes(), noteId);
  if (!shown) co_return;
  const QString title = shown->title.isEmpty() ? QStringLiteral("Untitled") : shown->title;
  auto asking = _context.view.presenter->confirm(
      this, ConfirmRequest{.title = QStringLiteral("Delete forever?"),
                           .message = QStringLiteral("\"%1\" will be removed for good. This can't be undone.").arg(title),
                           .confirmLabel = QStringLiteral("Delete forever"),
                           .destructive = true});
  const bool yes = co_await std::move(asking);
  if (!self || !yes) co_return;
  // Found again: sync may have restored or replaced it while the question was open.
  const NotePtr note = noteById(_context.view.state->notes(), noteId);
  if (note && note->deleted) _context.view.state->purgeNote(note);
}

// A click on a bin card opens nothing; such cards offer restore and delete instead. The id comes
// from the model's card, so openNoteById() must store it before its refresh replaces the cards.
void NotesPage::cardClicked(int row) {
  if (row < 0 || row >= _model->rowCount()) return;
  const NoteCard& card = _model->card(row);
  if (!card.trash) openNoteById(card.note->id);
}

// Qt reports a changed dynamic property through this event. A property that was removed reads back
// as invalid and is handed on as none. The event still goes to the base class.
bool NotesPage::event(QEvent* event) {
  if (event->type() == QEvent::DynamicPropertyChange &&
      static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName() == "openNote") {
    const QVariant handed = property("openNote");
    _view.hand(handed.isValid() ? std::optional<QString>(handed.toString()) : std::nullopt);
    markDirty();
  }
  return ReactiveView::event(event);
}

// Several resizes may queue several calls, but applyGrid() returns early once the size fits. The
// base class's answer is passed on, so the viewport still handles its own resize.
bool NotesPage::eventFilter(QObject* watched, QEvent* event) {
  // Not inside the list's own layout pass, whose scroll bar may be what resized it.
  if (watched == _list->viewport() && event->type() == QEvent::Resize)
    QMetaObject::invokeMethod(this, &NotesPage::applyGrid, Qt::QueuedConnection);
  return ReactiveView::eventFilter(watched, event);
}

void NotesPage::resizeEvent(QResizeEvent* event) {
  ReactiveView::resizeEvent(event);
  // The width classes and the columns follow the window.
  markDirty();
}

// Turns the snapshot's column count into a cell size. With a viewport 702 wide and 3 columns a
// cell is (702 - 2) / 3 = 233, and three of them take 699. A row 190 high becomes a cell 200 high
// with the gap. At least one column avoids a division by zero, and the floor of 60 covers a
// viewport not yet laid out.
void NotesPage::applyGrid() {
  const int columns = std::max(1, _snapshot.shape.columns);
  // The view wraps a row that would reach its last pixel: a little room is left.
  const int cell = std::max(60, (_list->viewport()->width() - 2) / columns);
  const QSize size(cell, _snapshot.shape.rowHeight + NotesGrid::kGap);
  // Beyond saving work, this ends the chain in which a new layout toggles the scroll bar, resizes
  // the viewport and queues another call.
  if (_list->gridSize() == size) return;
  _delegate->setCellSize(size);
  _list->setGridSize(size);
  // The view keeps the first card's size for all: a reset asks again.
  const int scroll = _list->verticalScrollBar()->value();
  _list->reset();
  _list->doItemsLayout();
  _list->verticalScrollBar()->setValue(scroll);
}

void NotesPage::refresh() {
  AppState& state = *_context.view.state;
  const Theme& t = *_context.view.theme;
  const double ww = windowWidth();
  const bool wide = notesWide(ww);
  // Asks for the note, not just the id: an id whose note is gone must not make the list count as
  // sharing its width with an editor.
  const bool open = _view.openId && noteById(state.notes(), *_view.openId);
  _snapshot = notesPageSnapshot(state.notes(), state.settings(), _view, ww, notesListWidth(width(), wide, open), t.dark());
  const NotesPageSnapshot& s = _snapshot;

  _folders->setVisible(s.foldersShown);
  _folderDivider->setVisible(s.foldersShown);
  // A hidden pane is not fed; it catches up in the refresh that shows it again.
  if (s.foldersShown) _folders->setFolders(s);
  _listPane->setVisible(s.listShown);
  _title->setText(s.title);
  _count->setText(QString::number(s.count));
  _folderMenu->setVisible(s.header.folderMenu);
  _more->setVisible(s.header.more);
  _read->setVisible(s.header.readMenu);
  _viewToggle->setVisible(s.header.viewToggle);
  _viewToggle->setIcon(materialIcon(s.grid ? QStringLiteral("view_agenda") : QStringLiteral("grid_view"),
                                    qcolor(t.colors.muted), 22));
  _viewToggle->setToolTip(s.grid ? QStringLiteral("List view") : QStringLiteral("Grid view"));
  _sort->setVisible(s.header.sortMenu);
  _new->setVisible(s.header.newNote);

  if (s.cards.isEmpty()) {
    // The hint takes its texts when it is built, so it is replaced on each refresh that lists
    // nothing; a search and an empty bin may need different words.
    if (_empty) {
      _body->removeWidget(_empty);
      _empty->deleteLater();
    }
    auto* hint = new EmptyHint(t, QStringLiteral("sticky_note_2"), s.emptyTitle, s.emptyText);
    hint->setObjectName(QStringLiteral("notesEmpty"));
    _empty = new QWidget(_body);
    auto* layout = new QVBoxLayout(_empty);
    layout->addWidget(hint, 0, Qt::AlignHCenter | Qt::AlignTop);
    layout->addStretch(1);
    _body->addWidget(_empty);
    _body->setCurrentWidget(_empty);
    _model->setCards({});
  } else {
    if (_empty) {
      _body->removeWidget(_empty);
      _empty->deleteLater();
      // Cleared at once because deleteLater() frees the widget only afterwards, and the next
      // refresh would otherwise take it out a second time.
      _empty = nullptr;
    }
    _body->setCurrentWidget(_list);
    // A change elsewhere must not move what the user scrolled to.
    const int scroll = _list->verticalScrollBar()->value();
    _model->setCards(s.cards);
    // Comes after the cards are set and does nothing when the cell size is unchanged, so the
    // layout below is still needed. If fewer cards remain, the scroll bar limits the restored
    // value to its new range.
    applyGrid();
    // Laid out now, so the scroll range is there to return to.
    _list->doItemsLayout();
    _list->verticalScrollBar()->setValue(scroll);
  }
  placeOpenNote();
}

// Brings the editor in line with the snapshot. While the id stays the same the editor is kept, so
// a refresh caused by an edit does not replace the widget being typed in.
void NotesPage::placeOpenNote() {
  const NotePtr& note = _snapshot.open;
  if (_open && (!note || _open->noteId() != note->id)) {
    // Later: its own Close may be what led here. Going, it stores the note
    // a last time without telling the views; the list shows that when it is gone.
    _open->hide();
    connect(_open, &QObject::destroyed, this, [this] { markDirty(); });
    _open->deleteLater();
    // Cleared now so that a switch from one note to another builds the new editor in this same
    // call, while the old one waits, hidden, in the same slot.
    _open = nullptr;
  }
  if (note && !_open) {
    // Closing runs closeNote(), which refreshes and comes back here with no open note.
    _open = new NoteEditor(_context.view, note->id, [this] { closeNote(); }, _editorSlot);
    _editorSlot->layout()->addWidget(_open);
  }
  _editorSlot->setVisible(_open != nullptr);
  // The divider needs a list beside it: in a window 800 wide the open note stands alone and has
  // none.
  _editorDivider->setVisible(_open != nullptr && _snapshot.wide);
}

}  // namespace mp
