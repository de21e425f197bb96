/*
 * Shows one calendar event as a read-only page or an edit form, and carries out saving and
 * deleting. The constructor picks one of the two layouts. Handlers in the edit form change the
 * draft and call changed(), after which refresh() fills the widgets from a new snapshot; title,
 * location and description stay in their fields until save() reads them. save() and remove() split
 * on whether the draft's calendar is a Google target: other events go straight to the app state,
 * Google ones through googleChange(), which sends the request, refreshes the calendar and closes
 * the form.
 */
#include "ui/pages/calendar/event_dialog_view.h"

#include "core/async/spawn.h"
#include "core/state/app_state.h"
#include "core/time/clock.h"
#include "ui/kit/full_window_form.h"
#include "ui/kit/presenter.h"
#include "ui/kit/quiet_set.h"
#include "ui/kit/spinner.h"
#include "ui/kit/switch_tile.h"
#include "ui/pages/calendar/calendar_dot.h"
#include "ui/pages/calendar/google_api_for.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>
#include <utility>

namespace mp {

namespace {

constexpr Argb kEventDialogRed = 0xFFFF5C6C;
// Shown by save() and remove() when no Google id can be worked out for the stored event; no
// request is sent then.
const QString kNotFoundInGoogle =
    QStringLiteral("This event can't be found in Google Calendar. Press Refresh, then try again.");
// googleChange() shows this both when there is no client and when the draft's calendar is no
// longer among the sources.
const QString kSignInFirst = QStringLiteral("Sign in first (Settings, Account & sync).");

// The frequency travels as the item's data, so the order here is only the order on screen. The
// first entry doubles as the fallback when refresh() finds no match.
constexpr std::array<std::pair<RepeatFreq, const char*>, 7> kRepeatChoices{{
    {RepeatFreq::none, "Does not repeat"},
    {RepeatFreq::hourly, "Hourly"},
    {RepeatFreq::daily, "Daily"},
    {RepeatFreq::weekdays, "Every weekday"},
    {RepeatFreq::weekly, "Weekly"},
    {RepeatFreq::monthly, "Monthly"},
    {RepeatFreq::yearly, "Yearly"},
}};

QLabel* smallLine(const Theme& t, const QString& name, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  // Plain text, so that markup typed into an event or a calendar name shows as characters and is
  // not rendered.
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setFont(themeFont(t, 12.5, 400));
  label->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(t.colors.muted)));
  return label;
}

// A circle in the calendar's colour and a line of text beside it.
QWidget* calendarLine(const Theme& t, Argb color, const QString& text, const QString& name, QWidget* parent,
                      QLabel** label) {
  // The row owns both labels. `label` is written without a check, so the caller must pass a valid
  // address; it receives the text label for later updates.
  auto* row = new QWidget(parent);
  row->setObjectName(name);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  auto* dot = new QLabel(row);
  // refresh() finds the circle by this name when the calendar's colour changes, so the two must
  // stay the same.
  dot->setObjectName(QStringLiteral("dot"));
  dot->setPixmap(calendarDotIcon(color, 12).pixmap(12, 12));
  layout->addWidget(dot);
  *label = smallLine(t, QStringLiteral("text"), row);
  (*label)->setText(text);
  layout->addWidget(*label, 1);
  return row;
}

// Offers to bring a deleted local event back as it was.
QCoro::Task<> offerUndoEventDelete(Presenter* presenter, AppState* state, QPointer<QWidget> over,
                                   CalendarEvent deleted) {
  // The window under the dialog may be gone by now; the event then stays deleted, with no offer.
  if (!over) co_return;
  auto offered = presenter->snackbar(over, {.text = QStringLiteral("Event deleted"),
                                            .action = QStringLiteral("Undo"), .waits = true});
  // Anything but a press on Undo ends here and leaves the deletion in place.
  if (!co_await std::move(offered)) co_return;
  // The copy made before the deletion goes back whole, so the event returns with the fields it
  // had, its id included.
  state->upsertEvent(std::make_shared<CalendarEvent>(std::move(deleted)));
}

}  // namespace

// One value shared by all the dialogs and returned by reference: save() writes through it and the
// constructor reads it for the next draft. It is empty until a new event has been saved.
std::optional<QString>& EventDialog::rememberedCalendar() {
  static std::optional<QString> remembered;
  return remembered;
}

// Makes the form, then the dialog as its body, and fills the widgets at once with refreshIfDirty()
// so that the form doesn't wait for a later update. `event` and the context's theme and state must
// not be null, as they are dereferenced while building. Only a new event gets the focus in its
// title, and a read-only one has no title field at all.
EventDialog* EventDialog::open(const ViewContext& context, QWidget* over, CalendarEventPtr event, bool isNew) {
  auto* form = new FullWindowForm(over, *context.theme, QString());
  auto* dialog = new EventDialog(context, over, std::move(event), isNew, form);
  form->setBody(dialog);
  dialog->refreshIfDirty();
  if (isNew && dialog->_title) dialog->_title->setFocus();
  return dialog;
}

// `event` is moved into _stored, so the later initialisers read *_stored instead. That relies on
// the order of the members in the class: _stored, then _isNew and _readOnly, then _draft.
// Reordering them there would change what these lines read.
EventDialog::EventDialog(const ViewContext& context, QWidget* over, CalendarEventPtr event, bool isNew,
                         FullWindowForm* form)
    : _context(context),
      _over(over),
      _stored(std::move(event)),
      _isNew(isNew),
      _readOnly(eventIsReadOnly(*_stored, *context.state)),
      _draft(EventDraft::of(*_stored, isNew, rememberedCalendar(), *context.state)),
      _form(form) {
  setObjectName(QStringLiteral("eventDialog"));
  // Only one layout is built. For a read-only event the edit widgets stay null, which is why
  // refresh(), save() and remove() test _readOnly before they use one.
  if (_readOnly) buildReadOnly();
  else buildEditForm();
  // The calendars' names, colours and the alert offsets may change while it is open.
  watch(_context.state, &AppState::changed,
        [](Collections c) { return c.testAnyFlags(Collection::sources | Collection::settings); });
}

bool EventDialog::closed() const { return _form->isClosed(); }

// A second close() does nothing, so handlers may call it without asking whether the user got there
// first.
void EventDialog::close() {
  if (!closed()) _form->close();
}

// Asks for a redraw after the draft, the error or the busy flag changed. Work that ends after the
// form has closed is ignored here.
void EventDialog::changed() {
  if (!closed()) markDirty();
}

// Worked out anew from the draft and the current state at each call. Text still being typed is not
// in it, because the draft takes that over only in save().
EventDialogSnapshot EventDialog::snapshot() const {
  return eventDialogSnapshot(_draft, {.state = _context.state, .isNew = _isNew, .readOnly = _readOnly, .busy = _busy});
}

// Fills the page once from a single snapshot, since refresh() skips read-only dialogs. Rows for
// repeat, location and description are made only when they have text.
void EventDialog::buildReadOnly() {
  const Theme& t = *_context.theme;
  const EventDialogSnapshot s = snapshot();
  _form->setTitle(s.heading);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(20, 4, 20, 20);
  column->setSpacing(10);
  QLabel* name = nullptr;
  column->addWidget(calendarLine(t, s.calendarColor, s.calendarName, QStringLiteral("eventCalendarLine"), this, &name));
  auto* when = new QLabel(s.when, this);
  when->setObjectName(QStringLiteral("eventWhen"));
  when->setTextFormat(Qt::PlainText);
  when->setFont(themeFont(t, 15, 600));
  column->addWidget(when);
  if (!s.repeatText.isEmpty()) {
    auto* repeat = smallLine(t, QStringLiteral("eventRepeatText"), this);
    repeat->setText(s.repeatText);
    column->addWidget(repeat);
  }
  if (!s.location.isEmpty()) {
    auto* location = new QLabel(s.location, this);
    location->setObjectName(QStringLiteral("eventLocation"));
    location->setTextFormat(Qt::PlainText);
    location->setWordWrap(true);
    column->addWidget(location);
  }
  if (!s.description.isEmpty()) {
    // A text box and not a label: a long description scrolls inside its 240 pixels and can still
    // be selected.
    auto* description = new QPlainTextEdit(s.description, this);
    description->setObjectName(QStringLiteral("eventDescription"));
    description->setReadOnly(true);
    description->setFrameShape(QFrame::NoFrame);
    description->setMaximumHeight(240);
    column->addWidget(description);
  }
  auto* note = smallLine(t, QStringLiteral("eventLinkedNote"), this);
  note->setText(QStringLiteral("Linked calendar: edit it in its own app. Changes sync here automatically."));
  column->addWidget(note);
  column->addStretch(1);
  // There is nothing to save here, so Save goes and Cancel becomes a plain Close. The one action
  // offered makes a reminder in the app and leaves the linked calendar alone.
  _form->saveButton()->hide();
  _form->cancelButton()->setText(QStringLiteral("Close"));
  auto* make = _form->addFooterButton(QStringLiteral("add_alert"), QStringLiteral("Make reminder"),
                                      QStringLiteral("eventMakeReminder"));
  connect(make, &QPushButton::clicked, this, &EventDialog::makeReminder);
}

// Creates the widgets and connects them; whatever depends on the draft or the state is filled in
// by refresh(). The title, location and description are the exception: they get their text here
// and never again, so a redraw in the middle of typing can't overwrite it.
void EventDialog::buildEditForm() {
  const Theme& t = *_context.theme;
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(20, 4, 20, 20);
  column->setSpacing(12);

  _title = new QLineEdit(_draft.copy.title, this);
  _title->setObjectName(QStringLiteral("eventTitle"));
  _title->setPlaceholderText(QStringLiteral("Title"));
  _title->setAccessibleName(QStringLiteral("Title"));
  _title->setFont(themeFont(t, 17, 600));
  column->addWidget(_title);

  _calendarRow = new QWidget(this);
  auto* calendarLayout = new QHBoxLayout(_calendarRow);
  calendarLayout->setContentsMargins(0, 0, 0, 0);
  calendarLayout->addWidget(new QLabel(QStringLiteral("Calendar"), _calendarRow));
  _calendar = new QComboBox(_calendarRow);
  _calendar->setObjectName(QStringLiteral("eventCalendar"));
  _calendar->setAccessibleName(QStringLiteral("Calendar"));
  calendarLayout->addWidget(_calendar, 1);
  // `activated` comes only from the user's own choice, so refilling the box in refresh() doesn't
  // call chooseCalendar(). The calendar's id is the item's data, the label is only for show.
  connect(_calendar, &QComboBox::activated, this,
          [this](int index) { chooseCalendar(_calendar->itemData(index).toString()); });
  column->addWidget(_calendarRow);
  // Made empty and without a colour; refresh() sets both. _googleRow keeps the text label, not the
  // row around it, so hiding the whole line goes through its parent widget.
  QLabel* googleText = nullptr;
  QWidget* googleLine = calendarLine(t, 0, QString(), QStringLiteral("eventGoogleRow"), this, &googleText);
  _googleRow = googleText;
  column->addWidget(googleLine);

  _allDay = new SwitchTile(t, this);
  _allDay->setObjectName(QStringLiteral("eventAllDay"));
  connect(_allDay, &SwitchTile::toggled, this, &EventDialog::setAllDay);
  column->addWidget(_allDay);

  auto* times = new QHBoxLayout;
  times->setSpacing(8);
  _start = new QPushButton(this);
  _start->setObjectName(QStringLiteral("eventStart"));
  _start->setProperty("kind", QStringLiteral("outlined"));
  connect(_start, &QPushButton::clicked, this, [this] { spawn(pickStart(), QStringLiteral("Event start picker")); });
  _end = new QPushButton(this);
  _end->setObjectName(QStringLiteral("eventEnd"));
  _end->setProperty("kind", QStringLiteral("outlined"));
  connect(_end, &QPushButton::clicked, this, [this] { spawn(pickEnd(), QStringLiteral("Event end picker")); });
  times->addWidget(_start, 1);
  times->addWidget(_end, 1);
  column->addLayout(times);

  _repeatRow = new QWidget(this);
  auto* repeatLayout = new QHBoxLayout(_repeatRow);
  repeatLayout->setContentsMargins(0, 0, 0, 0);
  repeatLayout->addWidget(new QLabel(QStringLiteral("Repeat"), _repeatRow));
  _repeat = new QComboBox(_repeatRow);
  _repeat->setObjectName(QStringLiteral("eventRepeat"));
  _repeat->setAccessibleName(QStringLiteral("Repeat"));
  // Stored as an int so that the handler below can cast it back and refresh() can look it up with
  // findData().
  for (const auto& [freq, label] : kRepeatChoices) _repeat->addItem(QString::fromUtf8(label), static_cast<int>(freq));
  connect(_repeat, &QComboBox::activated, this, [this](int index) {
    // Only the frequency is replaced; whatever else the repeat rule holds stays as the draft had
    // it.
    _draft.copy.repeat.freq = static_cast<RepeatFreq>(_repeat->itemData(index).toInt());
    changed();
  });
  repeatLayout->addWidget(_repeat, 1);
  column->addWidget(_repeatRow);

  _location = new QLineEdit(_draft.copy.location, this);
  _location->setObjectName(QStringLiteral("eventLocation"));
  _location->setPlaceholderText(QStringLiteral("Location"));
  _location->setAccessibleName(QStringLiteral("Location"));
  _location->addAction(materialIcon(QStringLiteral("place"), qcolor(t.colors.muted), 18), QLineEdit::LeadingPosition);
  column->addWidget(_location);

  _description = new QPlainTextEdit(_draft.copy.description, this);
  _description->setObjectName(QStringLiteral("eventDescription"));
  _description->setPlaceholderText(QStringLiteral("Description"));
  _description->setAccessibleName(QStringLiteral("Description"));
  // Tab moves on to the next field, as in the single-line fields, and doesn't type a tab
  // character.
  _description->setTabChangesFocus(true);
  // The height follows the font, from two to five lines plus 16 pixels. With a line spacing of 20
  // that is 56 to 116 pixels; longer text scrolls.
  const int line = _description->fontMetrics().lineSpacing();
  _description->setMinimumHeight(line * 2 + 16);
  _description->setMaximumHeight(line * 5 + 16);
  column->addWidget(_description);

  _alerts = smallLine(t, QStringLiteral("eventAlerts"), this);
  column->addWidget(_alerts);
  _googleNote = smallLine(t, QStringLiteral("eventGoogleNote"), this);
  _googleNote->setText(QStringLiteral("Saved straight to Google Calendar, so it shows everywhere you use that calendar."));
  column->addWidget(_googleNote);
  auto* errorRow = new QHBoxLayout;
  _spinner = new Spinner(t.colors.primary, 18, this);
  _spinner->setObjectName(QStringLiteral("eventBusy"));
  errorRow->addWidget(_spinner, 0, Qt::AlignTop);
  _errorLabel = new QLabel(this);
  _errorLabel->setObjectName(QStringLiteral("eventError"));
  _errorLabel->setTextFormat(Qt::PlainText);
  _errorLabel->setWordWrap(true);
  _errorLabel->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(kEventDialogRed)));
  errorRow->addWidget(_errorLabel, 1);
  column->addLayout(errorRow);
  column->addStretch(1);

  _form->saveButton()->setObjectName(QStringLiteral("eventSave"));
  // A new event has nothing stored to delete, so _delete stays null and refresh() must check it.
  if (!_isNew) {
    _delete = _form->addFooterButton(QStringLiteral("delete"), QStringLiteral("Delete"), QStringLiteral("eventDelete"));
    _delete->setIcon(materialIcon(QStringLiteral("delete"), qcolor(kEventDialogRed), 18));
    _delete->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(kEventDialogRed)));
    connect(_delete, &QPushButton::clicked, this, [this] { spawn(remove(), QStringLiteral("Event delete")); });
  }
  // Saving hangs on the form's signal and not on the button's click. save() therefore checks the
  // busy flag itself, beside the button being disabled.
  connect(_form, &FullWindowForm::saveRequested, this, [this] { spawn(save(), QStringLiteral("Event save")); });
}

// Copies a snapshot into the widgets. The read-only test has to come first, because those widgets
// were never made for such an event.
void EventDialog::refresh() {
  if (_readOnly || closed()) return;
  const EventDialogSnapshot s = snapshot();
  _form->setTitle(s.heading);
  {
    // Clearing and refilling moves the current index. The blocker keeps those steps from being
    // signalled as changes and lifts at the end of the block.
    const QSignalBlocker quiet(_calendar);
    _calendar->clear();
    for (const EventCalendarChoice& c : s.choices) _calendar->addItem(calendarDotIcon(c.color, 12), c.label, c.id);
    // findData() gives -1 when the draft's calendar is not among the choices; max() turns that
    // into 0, the first entry, so the box doesn't go blank.
    _calendar->setCurrentIndex(std::max(0, _calendar->findData(_draft.cal)));
  }
  _calendarRow->setVisible(!s.choices.isEmpty());
  _googleRow->setText(s.googleRow);
  // The circle is a sibling of the text label inside the row made by calendarLine().
  if (auto* dot = _googleRow->parentWidget()->findChild<QLabel*>(QStringLiteral("dot")))
    dot->setPixmap(calendarDotIcon(s.calendarColor, 12).pixmap(12, 12));
  _googleRow->parentWidget()->setVisible(!s.googleRow.isEmpty());
  _allDay->setValues(QStringLiteral("All day"), QString(), s.allDay);
  _start->setText(s.start);
  _end->setText(s.end);
  _repeatRow->setVisible(s.repeatShown);
  {
    const QSignalBlocker quiet(_repeat);
    // An unlisted frequency would give -1 and falls back to index 0, "Does not repeat".
    _repeat->setCurrentIndex(std::max(0, _repeat->findData(static_cast<int>(_draft.copy.repeat.freq))));
  }
  _alerts->setText(s.alertsLine);
  _googleNote->setVisible(s.google);
  _errorLabel->setText(_error.value_or(QString()));
  _errorLabel->setVisible(_error.has_value());
  _spinner->setVisible(_busy);
  // Null for a new event, which has no Delete button.
  if (_delete) _delete->setVisible(s.showDelete);
  _form->saveButton()->setEnabled(!_busy);
}

void EventDialog::setAllDay(bool on) {
  // The qualifier is needed: inside the class the plain name finds the member with one parameter
  // and hides the free function.
  mp::setAllDay(_draft.copy, on);
  changed();
}

void EventDialog::chooseCalendar(const QString& id) {
  // Qualified for the same reason as in setAllDay(): the member of this name hides the free
  // function.
  mp::chooseCalendar(_draft, id, *_context.state);
  changed();
}

// Asks for a day and then, unless the event lasts all day, for a time. No value comes back when
// the day is cancelled or the dialog closes meanwhile. Cancelling only the time keeps the old one:
// from 3 March 09:30, picking 5 March and dismissing the clock gives 5 March 09:30.
QCoro::Task<std::optional<Time>> EventDialog::pick(Time at) {
  // The dialog can be destroyed while a picker is open, so each wait is followed by a test of this
  // pointer before a member is read.
  QPointer<EventDialog> self(this);
  const DateBounds bounds{.first = QDate(2000, 1, 1), .last = QDate(2100, 1, 1)};
  auto picking = _context.presenter->pickDate(this, at.date(), bounds);
  const std::optional<QDate> day = co_await std::move(picking);
  if (!self || closed() || !day) co_return std::nullopt;
  // Read after the wait, so it follows the draft as it is now.
  if (_draft.copy.allDay) co_return Time::fromLocal(*day);
  auto timing = _context.presenter->pickTime(this, at.timeOfDay(), _context.state->settings().use24h);
  const std::optional<QTime> time = co_await std::move(timing);
  if (!self || closed()) co_return std::nullopt;
  co_return Time::fromLocal(*day, time.value_or(at.timeOfDay()));
}

// pick() works on a copy of the start, so a cancelled choice leaves the draft as it was.
QCoro::Task<> EventDialog::pickStart() {
  QPointer<EventDialog> self(this);
  auto picking = pick(_draft.copy.start);
  const std::optional<Time> start = co_await std::move(picking);
  if (!self || !start) co_return;
  moveStart(_draft.copy, *start);
  changed();
}

QCoro::Task<> EventDialog::pickEnd() {
  QPointer<EventDialog> self(this);
  auto picking = pick(_draft.copy.end);
  const std::optional<Time> end = co_await std::move(picking);
  if (!self || !end) co_return;
  // Redraws only when moveEnd() reports true.
  if (moveEnd(_draft.copy, *end)) changed();
}

// Takes the three text fields into the draft, then stores a local event at once or sends a Google
// one. If the Google path fails, the form stays open with the text still in it.
QCoro::Task<> EventDialog::save() {
  if (closed() || _busy || _readOnly) co_return;
  _draft.copy.title = savedEventTitle(_title->text());
  _draft.copy.location = _location->text().trimmed();
  _draft.copy.description = _description->toPlainText();
  // Remembered before the branch, so the choice holds for the next new event even when the request
  // to Google fails.
  if (_isNew) rememberedCalendar() = _draft.cal;
  if (!isGoogleTarget(_draft.cal, *_context.state)) {
    // The state gets its own copy of the draft in a new record; _stored is not written to.
    _context.state->upsertEvent(std::make_shared<CalendarEvent>(_draft.copy));
    close();
    co_return;
  }
  std::optional<QString> googleId;
  // An existing event must be named by its Google id, derived from the stored record and not from
  // the draft. For a new event the id stays empty in the request.
  if (!_isNew) {
    googleId = googleEventId(_stored->id, _stored->sourceId);
    if (!googleId) {
      _error = kNotFoundInGoogle;
      changed();
      co_return;
    }
  }
  // The feed is left out here because googleChange() looks up the calendar's address and hands it
  // to the operation.
  GoogleEventChange change{.allDay = _draft.copy.allDay,
                           .description = _draft.copy.description,
                           .end = _draft.copy.end,
                           .id = googleId,
                           .location = _draft.copy.location,
                           .start = _draft.copy.start,
                           .title = _draft.copy.title};
  // The change is captured by value, so the request doesn't read the dialog after it closes. The
  // capture is const inside the lambda, hence the copy that takes the feed. googleChange() keeps
  // the lambda in its parameter, so the capture lasts through the wait.
  auto running = googleChange([change](GoogleCalendarsApi& api, QString feed) -> QCoro::Task<> {
    GoogleEventChange sent = change;
    sent.feed = std::move(feed);
    auto saving = api.saveEvent(std::move(sent));
    co_await std::move(saving);
  });
  co_await std::move(running);
}

// A local event goes without a question, since Undo is offered afterwards. A Google one is
// confirmed first, as its deletion has no Undo here.
QCoro::Task<> EventDialog::remove() {
  if (closed() || _busy || _isNew || _readOnly) co_return;
  if (!isGoogleTarget(_draft.cal, *_context.state)) {
    deleteLocal();
    co_return;
  }
  QPointer<EventDialog> self(this);
  const CalendarSourcePtr target = _context.state->sourceById(_draft.cal);
  // Names the event by the title now in the field; if that is blank, by the draft's title.
  const QString title = _title->text().trimmed().isEmpty() ? _draft.copy.title : _title->text().trimmed();
  // Both values go into one arg() call, which replaces the places in a single pass: a title that
  // holds "%2" appears as typed.
  ConfirmRequest ask{.title = QStringLiteral("Delete this event?"),
                     .message = QStringLiteral("\"%1\" is deleted from %2 in Google Calendar, for everyone who sees that "
                                               "calendar.")
                                    .arg(title, target ? target->name : QStringLiteral("Calendar")),
                     .confirmLabel = QStringLiteral("Delete"),
                     .destructive = true};
  auto asking = _context.presenter->confirm(this, std::move(ask));
  const bool yes = co_await std::move(asking);
  // The form may have been closed while the question was open; a yes counts only if it is still
  // there.
  if (!self || closed() || !yes) co_return;
  const std::optional<QString> googleId = googleEventId(_stored->id, _stored->sourceId);
  if (!googleId) {
    _error = kNotFoundInGoogle;
    changed();
    co_return;
  }
  auto running = googleChange([id = *googleId](GoogleCalendarsApi& api, QString feed) -> QCoro::Task<> {
    auto deleting = api.deleteEvent(std::move(feed), id);
    co_await std::move(deleting);
  });
  co_await std::move(running);
}

// Copies the event before the state drops it, since Undo needs the whole record. The snack bar is
// tied to the widget the form was opened over, because the form itself is closing.
void EventDialog::deleteLocal() {
  AppState* state = _context.state;
  CalendarEvent deleted = *_stored;
  state->deleteEvent(_stored);
  close();
  spawn(offerUndoEventDelete(_context.presenter, state, _over, std::move(deleted)), QStringLiteral("Undo event delete"));
}

// The part that saving and deleting share: find the client and the calendar, mark the dialog busy,
// run the operation, refresh the calendar, and close. A failure keeps the form open with its text
// as the error.
QCoro::Task<> EventDialog::googleChange(GoogleOperation operation) {
  // What the request and the refresh after it need is held here: both run to
  // their end when the dialog has closed meanwhile.
  AppState* state = _context.state;
  std::unique_ptr<GoogleCalendarsApi> api = googleApiFor(_context.services);
  const CalendarSourcePtr target = state->sourceById(_draft.cal);
  if (!api || !target) {
    _error = kSignInFirst;
    changed();
    co_return;
  }
  QPointer<EventDialog> self(this);
  // Set before the first wait: from here until the request ends, save() and remove() return at
  // once, so the same change can't be sent twice.
  _busy = true;
  _error.reset();
  changed();
  std::optional<QString> failure;
  // An exception from the request surfaces at the co_await. Its text is kept and shown only after
  // the check that the dialog is still there.
  try {
    auto sending = operation(*api, target->url);
    co_await std::move(sending);
  } catch (const std::exception& e) {
    failure = QString::fromStdString(e.what());
  }
  // Only a successful change is followed by a refresh, and the form waits for it, so the calendar
  // has been read again by the time the form closes.
  if (!failure) {
    // A refresh that fails leaves its error on the calendar, not here.
    auto refreshing = state->syncSource(target, true);
    co_await std::move(refreshing);
  }
  // The request and the refresh have run by now; with the dialog gone there is only nothing left
  // to show.
  if (!self || closed()) co_return;
  _busy = false;
  if (failure) {
    _error = failure;
    changed();
    // changed() merely marks the dialog; this draws the error and enables Save again without
    // delay.
    refreshIfDirty();
    co_return;
  }
  close();
}

void EventDialog::makeReminder() {
  if (closed()) return;
  // Built from the draft's copy of the event. Only the read-only page has a button for this, and
  // there the draft is not edited.
  _context.state->upsertReminder(std::make_shared<Reminder>(reminderFromEvent(_draft.copy)));
  close();
}

}  // namespace mp
