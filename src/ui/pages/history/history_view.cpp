/*
 * Shows the activity history as a searchable list with group chips, a menu and an entry dialog.
 * Typing, a chip or the "Show more" row changes the one filter and then calls refresh, which
 * rebuilds the whole snapshot from AppState and pushes it into the count, the chips and the list
 * model. Changes to the history or the settings, and the minute tick, are watched as well. The
 * entry dialog, the menu and the clear question are coroutines that wait for the user, so they
 * check that the page still lives before they touch it again. Edits go to AppState, not to the
 * rows.
 */
#include "ui/pages/history/history_view.h"

#include "core/async/spawn.h"
#include "core/records/history_entry.h"
#include "core/records/note.h"
#include "core/records/reminder.h"
#include "core/state/app_state.h"
#include "core/time/clock.h"
#include "ui/kit/presenter.h"
#include "ui/kit/quiet_set.h"
#include "ui/kit/search_field.h"
#include "ui/kit/section_label.h"
#include "ui/kit/titled_dialog.h"
#include "ui/openers/openers.h"
#include "ui/pages/history/history_list.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>

namespace mp {

namespace {

// The dialog's answers beside Rejected (Close and every other way out).
enum EntryChoice { kRestore = 10, kMarkNotDone, kOpen, kOpenNote };

// One choice of how long entries are kept. The days are both the value stored in historyKeepDays
// and the tail of the menu key, so no two choices may share a number.
struct Keep {
  const char* label;
  int days;
};
// Zero days stands for keeping everything. The order here is the order in the menu, and the first
// choice also carries the separator above the block.
constexpr std::array<Keep, 5> kKeeps{{{"Keep everything", 0},
                                      {"Keep 1 year", 365},
                                      {"Keep 6 months", 180},
                                      {"Keep 3 months", 90},
                                      {"Keep 1 month", 30}}};

// Scans from the front and returns the first record with that id. No id, or an id that no record
// has, gives null, so a caller can pass an entry's ref without checking it first.
template <typename T>
std::shared_ptr<T> byId(const QList<std::shared_ptr<T>>& items, const std::optional<QString>& id) {
  if (!id) return nullptr;
  for (const auto& item : items)
    if (item->id == *id) return item;
  return nullptr;
}

// Builds the dialog without showing it. Each button closes it with its own code, which openEntry
// receives as the answer; the actions decide which buttons exist, and Close is there in every
// case.
QDialog* makeEntryDialog(const Theme& theme, const HistoryEntry& entry, const HistoryEntryActions& actions,
                         QWidget* parent) {
  const HistoryLook look = historyLook(entry.kind, theme.colors);
  // An entry without a title is headed by the verb of its kind, so the heading does not depend on
  // the title being filled in.
  const QString heading = entry.title.isEmpty() ? HistoryKinds::verb(entry.kind) : entry.title;
  QVBoxLayout* column = nullptr;
  QDialog* dialog = makeTitledDialog(theme, QStringLiteral("historyEntry"), heading, 460, parent, &column);
  // The kind's icon before the heading.
  if (auto* title = dialog->findChild<QLabel*>(QStringLiteral("dialog.title"))) {
    title->setWordWrap(true);
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    auto* icon = new QLabel(dialog);
    icon->setPixmap(materialIcon(look.icon, qcolor(look.color), 26).pixmap(26, 26));
    // The title already sits in the column. It is taken out first, then goes back in beside the
    // icon as part of a row at index 0, which keeps the heading on top.
    column->removeWidget(title);
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addWidget(title, 1);
    column->insertLayout(0, row);
  }
  auto* line = new QLabel(dialog);
  setPlainText(line, historyEntryLine(entry));
  line->setObjectName(QStringLiteral("historyEntry.line"));
  line->setWordWrap(true);
  line->setFont(themeFont(theme, 12.5, 400));
  line->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(theme.colors.muted)));
  column->addWidget(line);
  if (!entry.detail.isEmpty()) {
    auto* detail = new QPlainTextEdit(entry.detail, dialog);
    detail->setObjectName(QStringLiteral("historyEntry.detail"));
    detail->setReadOnly(true);
    detail->setFrameShape(QFrame::NoFrame);
    detail->setMaximumHeight(220);
    column->addWidget(detail);
  }
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  // The click handler captures the dialog and the code by value, because this lambda and its
  // references are gone by the time a button is clicked.
  auto add = [&](const char* name, const QString& label, int code, bool filled) {
    auto* b = new QPushButton(label, dialog);
    b->setObjectName(QString::fromLatin1(name));
    if (!filled) b->setProperty("kind", QStringLiteral("text"));
    QObject::connect(b, &QPushButton::clicked, dialog, [dialog, code] { dialog->done(code); });
    buttons->addWidget(b);
  };
  if (actions.restore) add("historyEntry.restore", QStringLiteral("Restore it"), kRestore, false);
  if (actions.markNotDone) add("historyEntry.markNotDone", QStringLiteral("Mark not done"), kMarkNotDone, false);
  if (actions.open) add("historyEntry.open", QStringLiteral("Open"), kOpen, false);
  if (actions.openNote) add("historyEntry.openNote", QStringLiteral("Open note"), kOpenNote, false);
  // Close shares QDialog::Rejected with Escape and the window's close button, so openEntry treats
  // them alike and does nothing.
  add("historyEntry.close", QStringLiteral("Close"), QDialog::Rejected, true);
  column->addLayout(buttons);
  return dialog;
}

}  // namespace

// Builds the page from top to bottom: header, search field, chips, then a stack that holds either
// the list or the empty hint. No rows are set here; they come from refresh.
HistoryPage::HistoryPage(PageContext context, QWidget* parent) : ReactiveView(parent), _context(std::move(context)) {
  setObjectName(QStringLiteral("historyPage"));
  const Theme& t = *_context.view.theme;
  auto* column = new QVBoxLayout(this);
  column->setSpacing(8);

  auto* header = new QHBoxLayout;
  header->setSpacing(10);
  auto* icon = new QLabel(this);
  icon->setPixmap(materialIcon(QStringLiteral("history"), qcolor(t.colors.primary), 28).pixmap(28, 28));
  header->addWidget(icon);
  auto* title = new QLabel(QStringLiteral("History"), this);
  title->setObjectName(QStringLiteral("historyTitle"));
  title->setFont(themeFont(t, 26, 800));
  header->addWidget(title);
  _count = new QLabel(this);
  _count->setObjectName(QStringLiteral("historyCount"));
  _count->setFont(themeFont(t, 15, 500));
  _count->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(t.colors.muted)));
  header->addWidget(_count, 0, Qt::AlignBaseline);
  header->addStretch(1);
  _more = new QToolButton(this);
  _more->setObjectName(QStringLiteral("historyMore"));
  _more->setIcon(materialIcon(QStringLiteral("more_vert"), qcolor(t.colors.muted), 22));
  _more->setIconSize(QSize(22, 22));
  _more->setToolTip(QStringLiteral("More"));
  connect(_more, &QToolButton::clicked, this, [this] { spawn(openMenu(), QStringLiteral("history menu")); });
  header->addWidget(_more);
  column->addLayout(header);

  _search = makeSearchField(t, QStringLiteral("historySearch"), QStringLiteral("Search history"), this);
  // textEdited fires for the user's typing only, so text that setSearch puts into the field does
  // not come back through here.
  connect(_search, &QLineEdit::textEdited, this, [this](const QString& text) { setSearch(text); });
  column->addWidget(_search);

  auto* strip = new QScrollArea(this);
  strip->setObjectName(QStringLiteral("historyChips"));
  strip->setWidgetResizable(true);
  strip->setFrameShape(QFrame::NoFrame);
  strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  auto* chips = new QWidget(strip);
  auto* chipRow = new QHBoxLayout(chips);
  chipRow->setContentsMargins(0, 2, 0, 2);
  chipRow->setSpacing(8);
  auto addChip = [&](const QString& label, std::optional<QString> group) {
    // "&" would underline the next letter: the chips show their names as written.
    auto* chip = new QPushButton(QString(label).replace(QLatin1Char('&'), QLatin1String("&&")), chips);
    // The name is built from the label as written, not from the doubled "&&" text, because refresh
    // reads the group back from it: "chip.Added & changed" must yield "Added & changed".
    chip->setObjectName(QStringLiteral("chip.") + label);
    chip->setProperty("chip", true);
    chip->setCheckable(true);
    connect(chip, &QPushButton::clicked, this, [this, group] { choose(group); });
    chipRow->addWidget(chip);
    _chips.append(chip);
  };
  // "All" carries no group, which clears the narrowing. The chips after it pass their own name as
  // the group to choose.
  addChip(QStringLiteral("All"), std::nullopt);
  for (const HistoryGroup& g : historyGroups()) addChip(g.name, g.name);
  chipRow->addStretch(1);
  strip->setWidget(chips);
  // The height is fixed from the finished chips, so this must come after they are added: chips
  // that ask for 36 pixels give a strip of 50.
  strip->setFixedHeight(chips->sizeHint().height() + 14);
  column->addWidget(strip);

  _body = new QStackedWidget(this);
  _list = new QListView(_body);
  _list->setObjectName(QStringLiteral("historyList"));
  _list->setFrameShape(QFrame::NoFrame);
  _list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  _list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _list->setMouseTracking(true);
  _list->setSelectionMode(QAbstractItemView::NoSelection);
  _list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
  _model = new HistoryListModel(_list);
  _list->setModel(_model);
  _list->setItemDelegate(new HistoryRowDelegate(t, _list));
  connect(_list, &QListView::clicked, this, [this](const QModelIndex& index) { rowClicked(index.row()); });
  _body->addWidget(_list);
  column->addWidget(_body, 1);
  // Sets the margins on the layout made above; resizeEvent repeats it as the width changes.
  applyMargins();

  // Settings count as well as the history because the snapshot is built from both; other
  // collections cannot change what is listed.
  watch(_context.view.state, &AppState::changed,
        [](Collections c) { return c.testAnyFlags(Collection::history | Collection::settings); });
  // Day headings are relative to now, so rows under "Today" have to move to "Yesterday" after
  // midnight even when no record changed.
  watch(_context.view.state, &AppState::minuteTicked);
}

HistoryPage::~HistoryPage() = default;

// Serves both typing and calls from code. The field is written only when its text differs, since
// setting the text while the user types would move the cursor to the end.
void HistoryPage::setSearch(const QString& text) {
  if (_search->text() != text) setQuietly(_search, text);
  _filter.setSearch(text);
  refresh();
}

void HistoryPage::choose(std::optional<QString> group) {
  _filter.choose(std::move(group));
  refresh();
}

void HistoryPage::showMore() {
  _filter.showMore();
  refresh();
}

// Rebuilds everything from the state and the filter, so it can run at any time and as often as
// needed. It ends with either the hint or the list as the stack's current widget.
void HistoryPage::refresh() {
  AppState& state = *_context.view.state;
  _snapshot = historySnapshot(state.history(), _filter, state.settings(), now(), _context.view.theme->colors);
  _count->setText(QString::number(_snapshot.count));
  for (QPushButton* chip : _chips) {
    // Drops the five characters of "chip." to get the group's name, or "All".
    const QString name = chip->objectName().mid(5);
    // A checkable button flips itself when clicked, so clicking the chosen chip again would leave
    // it unchecked. Setting each chip from the filter puts that right, and doing it quietly raises
    // no signal.
    setQuietly(chip, _filter.group ? name == *_filter.group : name == QLatin1String("All"));
  }
  if (_snapshot.rows.isEmpty()) {
    // The hint is made anew each time, since its words differ between an empty history and a
    // search without matches. Deleting the old holder also takes it out of the stack; on the first
    // pass the pointer is null and nothing happens.
    delete _empty;
    _empty = new EmptyHint(*_context.view.theme, QStringLiteral("history"), _snapshot.emptyTitle, _snapshot.emptyText);
    _empty->setObjectName(QStringLiteral("historyEmpty"));
    auto* holder = new QWidget(_body);
    auto* layout = new QVBoxLayout(holder);
    layout->addWidget(_empty, 0, Qt::AlignHCenter | Qt::AlignTop);
    layout->addStretch(1);
    // From here on the member points to the holder, not to the hint inside it, because the holder
    // is the stack's page and owns the hint.
    _empty = holder;
    _body->addWidget(holder);
    _body->setCurrentWidget(holder);
    // Clears the model too, so no rows of the earlier result stay behind the hint.
    _model->setRows({});
    return;
  }
  if (_empty) {
    // Leaves the stack at once but is destroyed later from the event loop; the pointer is cleared
    // so that the next refresh does not delete it a second time.
    _body->removeWidget(_empty);
    _empty->deleteLater();
    _empty = nullptr;
  }
  _body->setCurrentWidget(_list);
  // A new entry or a setting must not move what the user scrolled to.
  const int scroll = _list->verticalScrollBar()->value();
  _model->setRows(_snapshot.rows);
  _list->verticalScrollBar()->setValue(scroll);
}

void HistoryPage::rowClicked(int row) {
  // An invalid index has row -1, and a row number past the end has nothing behind it.
  if (row < 0 || row >= _model->rowCount()) return;
  const HistoryRow& r = _model->row(row);
  if (r.type == HistoryRow::Type::more) showMore();
  if (r.type == HistoryRow::Type::entry) spawn(openEntry(r.entry), QStringLiteral("history entry"));
}

// Takes the entry by value, so the coroutine's own pointer keeps it alive while the dialog is
// open, even if a refresh replaces the rows meanwhile.
QCoro::Task<> HistoryPage::openEntry(HistoryEntryPtr entry) {
  QPointer<HistoryPage> self(this);
  AppState* state = _context.view.state;
  // An entry has one ref that may belong to a reminder or a note, so it is looked up in both
  // lists; a missing one is passed on as null.
  const HistoryEntryActions actions =
      historyEntryActions(byId(state->reminders(), entry->ref), byId(state->notes(), entry->ref));
  auto shown = _context.view.presenter->dialog(makeEntryDialog(*_context.view.theme, *entry, actions, this));
  const int choice = co_await std::move(shown);
  if (!self) co_return;
  // Found again: sync may have replaced the record while the dialog was open.
  const ReminderPtr reminder = byId(state->reminders(), entry->ref);
  const NotePtr note = byId(state->notes(), entry->ref);
  // The choice counts only if it is still possible. If "Mark not done" was offered and the
  // reminder has been reopened elsewhere meanwhile, markNotDone is now false and nothing is
  // changed.
  const HistoryEntryActions now = historyEntryActions(reminder, note);
  switch (choice) {
    case kRestore:
      if (now.restore) state->restoreReminder(reminder);
      break;
    case kMarkNotDone:
      if (now.markNotDone) state->completeReminder(reminder, false);
      break;
    case kOpen:
      if (now.open && _context.openers) _context.openers->openReminderEditor(window(), reminder, false);
      break;
    case kOpenNote:
      if (now.openNote && _context.go) _context.go(QStringLiteral("note:") + note->id);
      break;
    default:
      break;
  }
}

// Shows the menu under the More button and acts on the key that comes back. Leaving the menu
// without a choice gives no key and changes nothing.
QCoro::Task<> HistoryPage::openMenu() {
  QPointer<HistoryPage> self(this);
  const qint64 keep = _context.view.state->settings().historyKeepDays;
  QList<MenuEntry> entries{
      MenuEntry{.key = QStringLiteral("export"), .label = QStringLiteral("Export to a spreadsheet (CSV)"),
                .icon = QStringLiteral("file_download")}};
  // Keys look like "keep:90". The choice equal to the stored setting is ticked; a stored number
  // outside the table leaves all five unticked.
  for (std::size_t i = 0; i < kKeeps.size(); ++i)
    entries.append(MenuEntry{.key = QStringLiteral("keep:%1").arg(kKeeps[i].days),
                             .label = QString::fromLatin1(kKeeps[i].label),
                             .separatorBefore = i == 0,
                             .checkable = true,
                             .checked = keep == kKeeps[i].days});
  entries.append(MenuEntry{.key = QStringLiteral("clear"), .label = QStringLiteral("Clear history…"),
                           .icon = QStringLiteral("delete_sweep"), .destructive = true, .separatorBefore = true});
  auto asking = _context.view.presenter->menu(_more, entries);
  const std::optional<QString> chosen = co_await std::move(asking);
  if (!self || !chosen) co_return;
  if (*chosen == QLatin1String("export")) {
    co_await exportCsv();
  } else if (*chosen == QLatin1String("clear")) {
    co_await clear();
  } else if (chosen->startsWith(QLatin1String("keep:"))) {
    // Cuts the five characters of "keep:", so "keep:90" gives 90 and "keep:0" gives 0, the value
    // for keeping everything.
    const int days = chosen->mid(5).toInt();
    _context.view.state->updateSettings([days](Settings& s) { s.historyKeepDays = days; });
  }
}

// Passes the whole history to the export, whatever the search or the chip narrows the list to.
QCoro::Task<> HistoryPage::exportCsv() {
  const HistoryExportResult result = exportHistory(_context.view.state->history(), now(), _folders);
  // The export has already run at this point; a page that is no longer visible only skips the
  // message about it.
  if (!isVisible()) co_return;
  const QString text = result.ok ? QStringLiteral("Saved %1 entries to %2").arg(result.count).arg(result.path)
                                 : QStringLiteral("Couldn't save the history export.");
  auto telling = _context.view.presenter->snackbar(this, SnackRequest{.text = text});
  co_await std::move(telling);
}

// Asks first and clears only on a yes. The list is not touched here: the change in the state
// brings the refresh.
QCoro::Task<> HistoryPage::clear() {
  QPointer<HistoryPage> self(this);
  auto asking = _context.view.presenter->confirm(
      this, ConfirmRequest{.title = QStringLiteral("Clear all history?"),
                           .message = QStringLiteral("This removes every entry from History on this device. Your "
                                                     "reminders, notes and events are not touched."),
                           .confirmLabel = QStringLiteral("Clear"),
                           .destructive = true});
  const bool yes = co_await std::move(asking);
  if (!self || !yes) co_return;
  _context.view.state->clearHistory();
}

void HistoryPage::resizeEvent(QResizeEvent* event) {
  ReactiveView::resizeEvent(event);
  applyMargins();
}

void HistoryPage::applyMargins() {
  // Measures the whole window, not the page, so a side bar does not count: a window 599 wide gets
  // 12 pixels at each side, one of 600 gets 24.
  const int side = window()->width() < 600 ? 12 : 24;
  layout()->setContentsMargins(side, 16, side, 0);
}

}  // namespace mp
