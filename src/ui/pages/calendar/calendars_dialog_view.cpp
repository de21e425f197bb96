/*
 * Shows one row per calendar source and runs the actions on them: recolour, alerts, visibility,
 * sync, remove, link and import. Row widgets only emit signals; the dialog ties each signal to a
 * source id, changes the source through AppState, and redraws from the state when it reports a
 * change. The longer actions are coroutines on the UI thread, and the dialog can be destroyed at
 * each co_await. They therefore hold a QPointer to it, or work only on locals after the wait.
 * _syncing is the one piece of row state kept here, so changes to it are followed by markDirty().
 */
#include "ui/pages/calendar/calendars_dialog_view.h"

#include "core/async/background.h"
#include "core/async/spawn.h"
#include "core/calendar/ics_reader.h"
#include "core/state/app_state.h"
#include "ui/kit/elided_label.h"
#include "ui/kit/flow_layout.h"
#include "ui/kit/full_window_form.h"
#include "ui/kit/presenter.h"
#include "ui/kit/quiet_set.h"
#include "ui/kit/spinner.h"
#include "ui/kit/switch_tile.h"
#include "ui/kit/titled_dialog.h"
#include "ui/openers/openers.h"
#include "ui/pages/calendar/calendar_dot.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"

#include <QDialog>
#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace mp {

namespace {

constexpr Argb kCalendarsRed = 0xFFFF5C6C;

QToolButton* rowButton(const QString& name, const QString& tip, QWidget* parent) {
  auto* b = new QToolButton(parent);
  b->setObjectName(name);
  b->setToolTip(tip);
  // The button shows only an icon, so the tip also serves as the name that screen readers
  // announce.
  b->setAccessibleName(tip);
  b->setAutoRaise(true);
  b->setIconSize(QSize(20, 20));
  return b;
}

QLabel* helpLine(const Theme& t, const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  // Plain text keeps QLabel from guessing that a line is rich text and interpreting it.
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setFont(themeFont(t, 12, 400));
  label->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(t.colors.muted)));
  return label;
}

QPushButton* dialogButton(const QString& text, bool filled, QDialog* dialog, int result) {
  auto* b = new QPushButton(text, dialog);
  if (!filled) b->setProperty("kind", QStringLiteral("text"));
  // The code given to done() is what link() and importFile() get back as `answer` when their
  // dialog finishes.
  QObject::connect(b, &QPushButton::clicked, dialog, [dialog, result] { dialog->done(result); });
  return b;
}

// What has been typed in the link dialog. The line edits' handlers and the link() coroutine share
// it, so the text can still be read once the widgets are gone.
struct LinkFields {
  QString name;
  QString url;
};

}  // namespace

// ─── Row ──────────────────────────────────────────────────────────────────────

CalendarSourceRowView::CalendarSourceRowView(const Theme& theme, QWidget* parent) : QWidget(parent), _theme(theme) {
  // All controls are created here once, including those a local calendar never shows; setRow()
  // fills them and decides which are visible. The signals carry no id, because the dialog adds it
  // when it connects them.
  auto* card = new QFrame(this);
  card->setProperty("card", true);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(card);
  auto* row = new QHBoxLayout(card);
  row->setContentsMargins(12, 8, 8, 8);
  row->setSpacing(6);
  _color = rowButton(QStringLiteral("color"), QStringLiteral("Change colour"), card);
  _color->setIconSize(QSize(16, 16));
  connect(_color, &QToolButton::clicked, this, &CalendarSourceRowView::colorClicked);
  row->addWidget(_color);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(1);
  _name = new ElidedLabel(QString(), card);
  _name->setObjectName(QStringLiteral("name"));
  _name->setFont(themeFont(theme, 14, 700));
  _name->setColor(qcolor(theme.colors.text));
  texts->addWidget(_name);
  _line = new ElidedLabel(QString(), card);
  _line->setObjectName(QStringLiteral("line"));
  _line->setFont(themeFont(theme, 12, 400));
  texts->addWidget(_line);
  // The stretch of 1 gives the spare width to the texts, which keeps the buttons at the right
  // edge.
  row->addLayout(texts, 1);
  _alerts = rowButton(QStringLiteral("alerts"), QStringLiteral("Alerts for this calendar"), card);
  connect(_alerts, &QToolButton::clicked, this, &CalendarSourceRowView::alertsClicked);
  row->addWidget(_alerts);
  _sync = rowButton(QStringLiteral("sync"), QStringLiteral("Sync now"), card);
  _sync->setIcon(materialIcon(QStringLiteral("sync"), qcolor(theme.colors.muted), 20));
  connect(_sync, &QToolButton::clicked, this, &CalendarSourceRowView::syncClicked);
  row->addWidget(_sync);
  _spinner = new Spinner(theme.colors.primary, 18, card);
  _spinner->setObjectName(QStringLiteral("syncing"));
  row->addWidget(_spinner);
  _enabled = new ToggleSwitch(theme, card);
  _enabled->setObjectName(QStringLiteral("enabled"));
  _enabled->setAccessibleName(QStringLiteral("Show this calendar"));
  connect(_enabled, &QAbstractButton::toggled, this, &CalendarSourceRowView::enabledToggled);
  row->addWidget(_enabled);
  _remove = rowButton(QStringLiteral("remove"), QStringLiteral("Remove"), card);
  _remove->setIcon(materialIcon(QStringLiteral("delete"), qcolor(theme.colors.muted), 20));
  connect(_remove, &QToolButton::clicked, this, &CalendarSourceRowView::removeClicked);
  row->addWidget(_remove);
}

// Applies only what differs from the row shown before. _set marks whether a row was ever applied:
// without it, a first row equal to a default CalendarSourceRow would return early and leave the
// icons unset.
void CalendarSourceRowView::setRow(const CalendarSourceRow& r) {
  if (_set && r == _row) return;
  const bool first = !_set;
  _set = true;
  // The two icons are rebuilt only when their own input changed, so a new "Synced 5 min ago" text
  // doesn't redraw them.
  if (first || r.color != _row.color) _color->setIcon(calendarDotIcon(r.color, 16));
  if (first || r.alerts != _row.alerts)
    _alerts->setIcon(materialIcon(r.alerts ? QStringLiteral("notifications_active") : QStringLiteral("notifications_off"),
                                  qcolor(r.alerts ? _theme.colors.primary : _theme.colors.muted), 20));
  // Stored only after the comparisons above, which need the previous values.
  _row = r;
  _name->setText(r.name);
  _line->setText(r.line);
  _line->setColor(qcolor(r.lineIsError ? kCalendarsRed : _theme.colors.muted));
  // The sync button and the spinner take turns in the same place. A local calendar shows neither
  // of them, nor the remove button.
  _sync->setVisible(r.linked && !r.syncing);
  _spinner->setVisible(r.linked && r.syncing);
  _remove->setVisible(r.linked);
  setQuietly(_enabled, r.enabled);
}

// ─── Dialog ───────────────────────────────────────────────────────────────────

CalendarsDialog* CalendarsDialog::open(const PageContext& context, QWidget* over) {
  // The dialog is the body of a full-window form. Its switches and buttons write to the state at
  // once, so there is nothing to cancel or save: the cancel button is hidden and the save button
  // only closes the form.
  auto* form = new FullWindowForm(over, *context.view.theme, QStringLiteral("Calendars"));
  auto* dialog = new CalendarsDialog(context, form);
  form->setBody(dialog);
  form->cancelButton()->hide();
  form->saveButton()->setText(QStringLiteral("Done"));
  form->saveButton()->setObjectName(QStringLiteral("calendarsDone"));
  connect(form, &FullWindowForm::saveRequested, form, &FullWindowForm::close);
  // Brings the rows up to date before the caller receives the dialog.
  dialog->refreshIfDirty();
  return dialog;
}

CalendarsDialog::CalendarsDialog(const PageContext& context, FullWindowForm* form)
    : _context(context), _form(form), _home(QDir::homePath()) {
  setObjectName(QStringLiteral("calendarsDialog"));
  const Theme& t = *_context.view.theme;
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(20, 4, 20, 20);
  column->setSpacing(8);
  _children = KeyedChildren(column);

  auto* actions = new QWidget(this);
  actions->setObjectName(QStringLiteral("calendarsAdd"));
  auto* flow = new FlowLayout(actions, 8, 8);
  flow->setContentsMargins(0, 8, 0, 0);
  auto* google = new QPushButton(materialIcon(QStringLiteral("event"), qcolor(t.colors.onPrimary), 18),
                                 QStringLiteral("Add from Google"), actions);
  google->setObjectName(QStringLiteral("addFromGoogle"));
  connect(google, &QPushButton::clicked, this, [this] {
    // Without openers in the page context, the click does nothing.
    if (_context.openers) _context.openers->showGoogleCalendars(this);
  });
  flow->addWidget(google);
  auto* byAddress = new QPushButton(materialIcon(QStringLiteral("add_link"), qcolor(t.colors.primary), 18),
                                    QStringLiteral("Link by address"), actions);
  byAddress->setObjectName(QStringLiteral("linkByAddress"));
  byAddress->setProperty("kind", QStringLiteral("outlined"));
  // A slot can't await, so the coroutine is handed to spawn() together with a label for the task.
  connect(byAddress, &QPushButton::clicked, this, [this] { spawn(link(), QStringLiteral("Link a calendar")); });
  flow->addWidget(byAddress);
  auto* import = new QPushButton(materialIcon(QStringLiteral("upload_file"), qcolor(t.colors.primary), 18),
                                 QStringLiteral("Import .ics file"), actions);
  import->setObjectName(QStringLiteral("importIcs"));
  import->setProperty("kind", QStringLiteral("outlined"));
  connect(import, &QPushButton::clicked, this, [this] { spawn(importFile(), QStringLiteral("Import .ics file")); });
  flow->addWidget(import);
  column->addWidget(actions);
  // Takes the spare height, so a short list stays at the top instead of spreading out.
  column->addStretch(1);

  // calendarSourceRows() reads only sources and events from the state, so changes to other
  // collections don't trigger a refresh.
  watch(_context.view.state, &AppState::changed,
        [](Collections c) { return c.testAnyFlags(Collection::sources | Collection::events); });
  // "Synced 5 min ago" moves on.
  watch(_context.view.state, &AppState::minuteTicked);
}

// Reads a member, so after a co_await the QPointer has to be tested first, as in `!self ||
// closed()`.
bool CalendarsDialog::closed() const { return _form->isClosed(); }

// Gives the stored object itself, not a copy, or null when the calendar is gone. Row actions look
// it up by id on each call because the calendar may have been deleted since the row was drawn.
CalendarSourcePtr CalendarsDialog::source(const QString& id) const { return _context.view.state->sourceById(id); }

// Rebuilds the row data from the state and matches it to widgets by the key "source.<id>". Views
// are reused between refreshes, so setRow() has to run for each of them, not just for new ones.
void CalendarsDialog::refresh() {
  _rows = calendarSourceRows(*_context.view.state, _syncing);
  const Theme& t = *_context.view.theme;
  _children.begin();
  for (const CalendarSourceRow& row : _rows) {
    auto* view = _children.keep<CalendarSourceRowView>(QStringLiteral("source.") + row.id, [&] {
      auto* made = new CalendarSourceRowView(t);
      // A copy, because `row` refers into _rows, which the next refresh replaces while the
      // connections live on.
      const QString id = row.id;
      // Connected inside the factory so that a reused view doesn't gain a second set of handlers,
      // which would make one click act twice.
      connect(made, &CalendarSourceRowView::colorClicked, this, [this, id] { cycleColor(id); });
      connect(made, &CalendarSourceRowView::alertsClicked, this, [this, id] { toggleAlerts(id); });
      connect(made, &CalendarSourceRowView::enabledToggled, this, [this, id](bool on) { setEnabled(id, on); });
      connect(made, &CalendarSourceRowView::syncClicked, this,
              [this, id] { spawn(syncNow(id), QStringLiteral("Calendar sync")); });
      connect(made, &CalendarSourceRowView::removeClicked, this,
              [this, id] { spawn(remove(id), QStringLiteral("Calendar remove")); });
      return made;
    });
    view->setRow(row);
  }
  _children.end();
}

// Changes the stored source in place and hands it back to the state. Nothing is redrawn from here:
// the new colour arrives through the watch on AppState::changed, as it does for toggleAlerts() and
// setEnabled().
void CalendarsDialog::cycleColor(const QString& id) {
  if (const CalendarSourcePtr s = source(id)) {
    s->color = nextCalendarColor(s->color);
    _context.view.state->upsertSource(s);
  }
}

void CalendarsDialog::toggleAlerts(const QString& id) {
  if (const CalendarSourcePtr s = source(id)) {
    s->alerts = !s->alerts;
    _context.view.state->upsertSource(s);
  }
}

void CalendarsDialog::setEnabled(const QString& id, bool on) {
  // The comparison ends any echo from the switch: if a refresh sets it to on and it reports on,
  // the source already has that value and isn't written again.
  if (const CalendarSourcePtr s = source(id); s && s->enabled != on) {
    s->enabled = on;
    _context.view.state->upsertSource(s);
  }
}

// Syncs one calendar and shows a spinner on its row meanwhile. The id is taken by value because
// the coroutine outlives the call that started it.
QCoro::Task<> CalendarsDialog::syncNow(QString id) {
  const CalendarSourcePtr s = source(id);
  // A calendar whose sync was started from this dialog and is still running isn't started a second
  // time.
  if (!s || _syncing.contains(id)) co_return;
  QPointer<CalendarsDialog> self(this);
  // Marked before the sync starts, so the refresh can swap the button for the spinner while the
  // task waits.
  _syncing.insert(id);
  markDirty();
  auto syncing = _context.view.state->syncSource(s);
  co_await std::move(syncing);
  // The dialog may have been closed during the sync, and _syncing went with it. The sync result
  // lives in the state and doesn't depend on the dialog.
  if (!self) co_return;
  _syncing.remove(id);
  markDirty();
}

// Deletes first and asks afterwards: the calendar is gone at once, and accepting "Undo" puts it
// back. After the wait only locals are used, never members, so undo still works when this dialog
// has been closed.
QCoro::Task<> CalendarsDialog::remove(QString id) {
  const CalendarSourcePtr s = source(id);
  if (!s || s->kind != CalendarKind::ics) co_return;
  AppState* state = _context.view.state;
  Presenter* presenter = _context.view.presenter;
  // The undo bar belongs to the window: it stays when this dialog closes.
  QPointer<QWidget> window = _form->parentWidget();
  // Copied by value before the deletion; the undo is built from this copy.
  const CalendarSource kept = *s;
  state->deleteSource(s);
  // With no window to hold the undo bar, the deletion simply stands.
  if (!window) co_return;
  auto offered = presenter->snackbar(window, {.text = QStringLiteral("Removed ") + kept.name,
                                              .action = QStringLiteral("Undo"), .waits = true});
  // False means that the undo wasn't taken, so the calendar stays deleted.
  if (!co_await std::move(offered)) co_return;
  auto restored = std::make_shared<CalendarSource>(kept);
  state->upsertSource(restored);
  // The kept copy is the calendar's own record, not its events, so it is synced again after being
  // put back.
  auto fetching = state->syncSource(restored);
  co_await std::move(fetching);
}

// Asks for a name and an address, then adds the calendar and runs its first sync. Closing the
// calendars dialog after "Link" doesn't stop this: the state is held in a local, and only the
// spinner handling depends on the dialog.
QCoro::Task<> CalendarsDialog::link() {
  const Theme& t = *_context.view.theme;
  auto fields = std::make_shared<LinkFields>();
  QVBoxLayout* column = nullptr;
  QDialog* dialog = makeTitledDialog(t, QStringLiteral("linkCalendar"), QStringLiteral("Link a calendar"), 520, this,
                                     &column);
  auto* name = new QLineEdit(dialog);
  name->setObjectName(QStringLiteral("linkName"));
  name->setPlaceholderText(QStringLiteral("Name (optional)"));
  name->setAccessibleName(QStringLiteral("Name (optional)"));
  connect(name, &QLineEdit::textChanged, dialog, [fields](const QString& text) { fields->name = text; });
  column->addWidget(name);
  auto* url = new QLineEdit(dialog);
  url->setObjectName(QStringLiteral("linkUrl"));
  url->setPlaceholderText(QStringLiteral("Calendar address (https:// or webcal://)…"));
  url->setAccessibleName(QStringLiteral("Calendar address"));
  connect(url, &QLineEdit::textChanged, dialog, [fields](const QString& text) { fields->url = text; });
  column->addWidget(url);
  auto* heading = new QLabel(QStringLiteral("Where to find the address"), dialog);
  heading->setFont(themeFont(t, 13.5, 700));
  column->addWidget(heading);
  for (const char* line :
       {"Google Calendar: https://calendar.google.com → ⚙ Settings → pick your calendar → \"Secret address in iCal "
        "format\".",
        "Outlook / Microsoft 365: Outlook on the web → ⚙ Settings → Calendar → Shared calendars → Publish a calendar "
        "→ copy the ICS link.",
        "iCloud: Calendar app → share icon next to the calendar → tick \"Public Calendar\" → copy the webcal link.",
        "Samsung Calendar: syncs through your Google or Outlook account, so link that one.",
        "Also works with school, work rosters, sports fixtures and any .ics feed."})
    column->addWidget(helpLine(t, QString::fromUtf8(line), dialog));
  auto* note = helpLine(t,
                        QStringLiteral("The address stays on this device, and in your Mirel Pindle account once you "
                                       "sign in (so your other devices show it too). Treat secret addresses like a "
                                       "password."),
                        dialog);
  QFont italic = note->font();
  italic.setItalic(true);
  note->setFont(italic);
  column->addWidget(note);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(dialogButton(QStringLiteral("Cancel"), false, dialog, QDialog::Rejected));
  auto* ok = dialogButton(QStringLiteral("Link"), true, dialog, QDialog::Accepted);
  ok->setObjectName(QStringLiteral("linkOk"));
  buttons->addWidget(ok);
  column->addLayout(buttons);
  // Focus starts on the address, since the name above it is optional.
  url->setFocus();

  QPointer<CalendarsDialog> self(this);
  AppState* state = _context.view.state;
  auto asking = _context.view.presenter->dialog(dialog);
  const int answer = co_await std::move(asking);
  // A blank address counts as a cancel: nothing is added and no message appears.
  if (answer != QDialog::Accepted || fields->url.trimmed().isEmpty()) co_return;
  // The count is read after the wait, so a calendar added meanwhile shifts the colour: with 3
  // calendars present, the new one gets index 3, modulo the palette size.
  auto source = std::make_shared<CalendarSource>(newLinkedCalendar(fields->name, fields->url, state->sources().size()));
  if (self) {
    // Marked before upsertSource(), so the new row can appear with its spinner from the start
    // instead of a sync button.
    _syncing.insert(source->id);
    markDirty();
  }
  state->upsertSource(source);
  auto syncing = state->syncSource(source);
  co_await std::move(syncing);
  if (!self) co_return;
  _syncing.remove(source->id);
  markDirty();
}

// Asks for a path, reads the file in the background and passes its text to importText(). Unlike
// link(), it gives up when the calendars dialog is gone, because the later steps use its members.
QCoro::Task<> CalendarsDialog::importFile() {
  const Theme& t = *_context.view.theme;
  auto typed = std::make_shared<QString>();
  QVBoxLayout* column = nullptr;
  QDialog* dialog = makeTitledDialog(t, QStringLiteral("importIcsFile"), QStringLiteral("Import .ics file"), 480, this,
                                     &column);
  auto* path = new QLineEdit(dialog);
  path->setObjectName(QStringLiteral("importPath"));
  path->setPlaceholderText(QStringLiteral("Full path, e.g. /home/<you>/Downloads/calendar.ics"));
  path->setAccessibleName(QStringLiteral("Full path"));
  connect(path, &QLineEdit::textChanged, dialog, [typed](const QString& text) { *typed = text; });
  // Enter in the field gives the same answer as the Import button.
  connect(path, &QLineEdit::returnPressed, dialog, [dialog] { dialog->done(QDialog::Accepted); });
  column->addWidget(path);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* ok = dialogButton(QStringLiteral("Import"), true, dialog, QDialog::Accepted);
  ok->setObjectName(QStringLiteral("importOk"));
  buttons->addWidget(ok);
  column->addLayout(buttons);
  path->setFocus();

  QPointer<CalendarsDialog> self(this);
  auto asking = _context.view.presenter->dialog(dialog);
  const int answer = co_await std::move(asking);
  if (!self || answer != QDialog::Accepted) co_return;
  const QString file = importPath(*typed, _home);
  if (file.isEmpty()) co_return;
  // Read off the UI thread: a slow disk or a device file must not freeze the window.
  auto text = std::make_shared<QString>();
  // Carries the error text out of the handler, because C++ doesn't allow co_await inside a catch
  // block.
  std::optional<QString> failure;
  try {
    // The worker gets its own copy of the path and a shared result string, so it touches neither
    // the dialog nor its widgets.
    auto reading = runInBackground([file, text] { *text = readImportFile(file); }, QStringLiteral("ics import"));
    co_await std::move(reading);
  } catch (const std::exception& e) {
    failure = QString::fromStdString(e.what());
  }
  if (!self) co_return;
  if (failure) {
    auto showing = showImportFailed(*failure);
    co_await std::move(showing);
    co_return;
  }
  auto importing = importText(*text);
  co_await std::move(importing);
}

// Parses calendar text in the background, stores the events under the parser's "local" source id,
// and then reports how many there were.
QCoro::Task<> CalendarsDialog::importText(QString text) {
  QPointer<CalendarsDialog> self(this);
  AppState* state = _context.view.state;
  auto parsed = std::make_shared<IcsParseResult>();
  std::optional<QString> failure;
  qsizetype count = 0;
  try {
    auto parsing = runInBackground([text = std::move(text), parsed] { *parsed = parseIcs(text, QStringLiteral("local")); },
                                   QStringLiteral("ics parse"));
    co_await std::move(parsing);
    // Runs after the await, outside the worker, and before the dialog is checked: events are
    // stored even if the dialog was closed during parsing, and only the message is dropped.
    for (const CalendarEvent& e : parsed->events) state->upsertEvent(std::make_shared<CalendarEvent>(e));
    count = parsed->events.size();
  } catch (const std::exception& e) {
    failure = QString::fromStdString(e.what());
  }
  if (!self || closed()) co_return;
  if (failure) {
    auto showing = showImportFailed(*failure);
    co_await std::move(showing);
    co_return;
  }
  auto telling = _context.view.presenter->snackbar(
      this, {.text = QStringLiteral("Imported %1 events").arg(count)});
  co_await std::move(telling);
}

// Shows the message in a small dialog and waits until it is dismissed. Callers check that this
// dialog still exists before they call.
QCoro::Task<> CalendarsDialog::showImportFailed(QString message) {
  if (closed()) co_return;
  QVBoxLayout* column = nullptr;
  QDialog* dialog = makeTitledDialog(*_context.view.theme, QStringLiteral("importFailed"),
                                     QStringLiteral("Import failed"), 420, this, &column);
  auto* text = new QLabel(message, dialog);
  text->setObjectName(QStringLiteral("importFailedText"));
  // The message can contain characters such as "<", which are shown literally this way.
  text->setTextFormat(Qt::PlainText);
  text->setWordWrap(true);
  column->addWidget(text);
  auto showing = _context.view.presenter->dialog(dialog);
  co_await std::move(showing);
}

}  // namespace mp
