/*
 * Runs the dialog that lists Google calendars and links them to the app or unlinks them. The
 * coroutines change _held and call render(), which derives a snapshot and rebuilds the page only
 * when it differs from the one drawn. connectAccount() hands over to the browser and starts a
 * timer, whose ticks reload the list quietly until another account turns up. add() and
 * disconnect() combine a server call with storing or deleting sources in the app state. After a
 * wait the coroutines check that the dialog still exists before they touch it again.
 */
#include "ui/pages/calendar/google_calendars_view.h"

#include "core/async/spawn.h"
#include "core/ports/browser_opener.h"
#include "core/records/calendar_source.h"
#include "core/state/app_state.h"
#include "ui/kit/elided_label.h"
#include "ui/kit/muted_label.h"
#include "ui/kit/presenter.h"
#include "ui/kit/spinner.h"
#include "ui/pages/calendar/calendar_dot.h"
#include "ui/pages/calendar/google_api_for.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <stdexcept>

namespace mp {

namespace {

constexpr Argb kGoogleRed = 0xFFFF5C6C;
constexpr int kGoogleColumn = 520;
// At one tick every three seconds, 200 ticks let the dialog wait for the browser for about ten
// minutes.
constexpr int kGoogleTicks = 200;

QString failureText(const std::exception& e) { return QString::fromStdString(e.what()); }

// A snack bar that goes away by itself; nothing waits for it.
QCoro::Task<> showGoogleSnack(Presenter* presenter, QWidget* parent, QString text) {
  // Only the text is set; the other fields of the request keep their defaults.
  SnackRequest request;
  request.text = std::move(text);
  auto showing = presenter->snackbar(parent, std::move(request));
  co_await std::move(showing);
}

QLabel* googleLabel(const Theme& t, const QString& text, double size, Argb color, QWidget* parent, int weight = 400) {
  auto* l = new QLabel(text, parent);
  // Errors and names come from the server and Google.
  l->setTextFormat(Qt::PlainText);
  l->setWordWrap(true);
  l->setFont(themeFont(t, size, weight));
  l->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(color)));
  return l;
}

QPushButton* googleButton(const QString& name, const QString& text, const char* kind, QWidget* parent) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(name);
  // A null kind leaves the property unset, as for Done and Connect.
  if (kind) b->setProperty("kind", QString::fromLatin1(kind));
  return b;
}

}  // namespace

// The dialog belongs to the whole window around `parent`, not to the widget that opened it;
// `parent` may be null.
GoogleCalendarsDialog::GoogleCalendarsDialog(ViewContext ctx, QWidget* parent)
    : QDialog(parent ? parent->window() : nullptr), _ctx(std::move(ctx)) {
  const Theme& t = *_ctx.theme;
  setObjectName(QStringLiteral("googleCalendarsDialog"));
  setWindowTitle(QStringLiteral("Add from Google"));
  const QWidget* window = parent ? parent->window() : nullptr;
  // In a window under 600 pixels the column shrinks with it but not below 232: a width of 500
  // gives 404, a width of 300 gives 232. Wider windows, or none, give 520.
  _wide = window && window->width() < 600 ? std::max(232, window->width() - 96) : kGoogleColumn;
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(24, 22, 24, 18);
  outer->setSpacing(12);
  auto* titleRow = new QHBoxLayout;
  auto* title = new QLabel(QStringLiteral("Add from Google"), this);
  title->setObjectName(QStringLiteral("dialog.title"));
  title->setFont(themeFont(t, t.text.titleLarge));
  titleRow->addWidget(title, 1);
  _busy = new Spinner(t.colors.primary, 18, this);
  _busy->setObjectName(QStringLiteral("googleBusy"));
  _busy->hide();
  titleRow->addWidget(_busy);
  outer->addLayout(titleRow);

  _scroll = new QScrollArea(this);
  _scroll->setObjectName(QStringLiteral("googleScroll"));
  _scroll->setWidgetResizable(true);
  _scroll->setFrameShape(QFrame::NoFrame);
  _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
  _scroll->viewport()->setAutoFillBackground(false);
  // The 12 extra pixels match the right margin of the page made in buildContent(), which keeps the
  // rows clear of the scroll bar.
  _scroll->setFixedWidth(_wide + 12);
  _scroll->setMinimumHeight(120);
  outer->addWidget(_scroll, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* doneButton = googleButton(QStringLiteral("googleDone"), QStringLiteral("Done"), nullptr, this);
  connect(doneButton, &QPushButton::clicked, this, &QDialog::accept);
  buttons->addWidget(doneButton);
  outer->addLayout(buttons);

  // A source may be added, removed or changed elsewhere while the dialog is open, and that decides
  // which rows count as linked.
  if (_ctx.state)
    connect(_ctx.state, &AppState::changed, this, [this](Collections c) {
      if (c.testAnyFlags(Collection::sources)) render();
    });
  // Draws the signed-out text or the loading spinner first, so the dialog has a page before the
  // list arrives.
  render();
  spawn(load(), QStringLiteral("Google calendars"));
}

// QDialog's accept() and reject() both end here, so the flag and the timer are dealt with however
// the dialog is closed. The flag matters because the object can outlive its closing, and a
// QPointer alone would not tell.
void GoogleCalendarsDialog::done(int result) {
  _closed = true;
  _poll.stop();
  QDialog::done(result);
}

// Account and id must both match. The result is a copy, so it stays valid when a reload replaces
// the list.
std::optional<GoogleCalendar> GoogleCalendarsDialog::calendar(std::int64_t account, const QString& id) const {
  if (_held.list)
    for (const GoogleCalendar& c : _held.list->calendars)
      if (c.account == account && c.id == id) return c;
  return std::nullopt;
}

// Fetches the list of accounts and calendars. A quiet load, used by the timer and after adding,
// shows no busy mark and keeps its failure to itself. Without a client nothing happens, and the
// page drawn by render() already says to sign in.
QCoro::Task<> GoogleCalendarsDialog::load(bool quiet) {
  std::unique_ptr<GoogleCalendarsApi> api = googleApiFor(_ctx.services);
  if (!api) co_return;
  QPointer<GoogleCalendarsDialog> self(this);
  if (!quiet) {
    _held.busy = true;
    render();
  }
  std::optional<QString> failure;
  try {
    auto listing = api->list();
    GoogleCalendarList list = co_await std::move(listing);
    // Tested inside the try block too, because the lines after it write to members.
    if (!self || _closed) co_return;
    // Counted before the new list replaces the old one; with no list yet it is 0.
    const qsizetype before = _held.list ? _held.list->accounts.size() : 0;
    _held.list = std::move(list);
    // Any list that arrives clears an older error, quiet or not.
    _held.error.reset();
    // The wait for the browser ends when the number of accounts grows, say from 1 to 2; an
    // unchanged number keeps the timer going.
    if (_held.connecting && _held.list->accounts.size() > before) {
      _held.connecting = false;
      _poll.stop();
    }
  } catch (const std::exception& e) {
    failure = failureText(e);
  }
  if (!self || _closed) co_return;
  // A quiet failure leaves the list and the error on screen as they were, and the next tick tries
  // again.
  if (failure && !quiet) _held.error = failure;
  // A quiet load must not clear the busy mark, which may belong to another load still running.
  if (!quiet) _held.busy = false;
  render();
}

// Gets the address for Google's consent page from the server, opens it in the browser and starts
// polling. "Allow changes" on a read-only account takes the same path.
QCoro::Task<> GoogleCalendarsDialog::connectAccount() {
  std::unique_ptr<GoogleCalendarsApi> api = googleApiFor(_ctx.services);
  if (!api) co_return;
  QPointer<GoogleCalendarsDialog> self(this);
  // Copied before the first wait, so the lines after it need nothing from the dialog.
  BrowserOpener* browser = _ctx.services.browser;
  std::optional<QString> failure;
  try {
    auto asking = api->connectUrl();
    const QString url = co_await std::move(asking);
    // A missing opener is reported with the same text as one that fails, by way of the catch
    // below.
    if (!browser) throw std::runtime_error("Exception: Couldn't open the browser");
    auto opening = browser->open(QUrl(url));
    if (!co_await std::move(opening)) throw std::runtime_error("Exception: Couldn't open the browser");
  } catch (const std::exception& e) {
    failure = failureText(e);
  }
  if (!self || _closed) co_return;
  if (failure) {
    _held.error = failure;
    render();
    co_return;
  }
  // What the user does in the browser isn't reported back here, so the list is polled. The count
  // starts again at 0, which gives a repeated attempt its full time.
  _held.connecting = true;
  _ticks = 0;
  _poll.startPeriodic(seconds(3), [this] { tick(); });
  render();
}

// One step of the polling. After the 200th tick the next one gives up: the timer stops and the
// Connect button returns. A tick that finds a load still running counts towards the limit but
// starts nothing.
void GoogleCalendarsDialog::tick() {
  ++_ticks;
  if (_ticks > kGoogleTicks) {
    _poll.stop();
    _held.connecting = false;
    render();
    return;
  }
  // An older list must not land after a newer one: one quiet load at a time.
  if (_quietLoading) return;
  // Cleared again when the load ends. A failed request doesn't prevent that, because load()
  // catches the exception itself.
  _quietLoading = true;
  // Handed to the lambda as a parameter, not a capture: the lambda is a temporary that is gone
  // after this statement, while parameters are copied into the coroutine's own frame.
  QPointer<GoogleCalendarsDialog> self(this);
  spawn(
      [](QPointer<GoogleCalendarsDialog> self) -> QCoro::Task<> {
        auto loading = self->load(true);
        co_await std::move(loading);
        if (self) self->_quietLoading = false;
      }(self),
      QStringLiteral("Google calendars poll"));
}

// Has the server supply a feed address for the calendar, stores a source with that address and
// reads it once. `calendar` is taken by value because the list it came from may be replaced
// meanwhile.
QCoro::Task<> GoogleCalendarsDialog::add(GoogleCalendar calendar) {
  std::unique_ptr<GoogleCalendarsApi> api = googleApiFor(_ctx.services);
  if (!api) co_return;
  QPointer<GoogleCalendarsDialog> self(this);
  // Kept apart from the dialog, so a calendar whose adding has begun is still stored and read when
  // the dialog closes early.
  AppState* state = _ctx.state;
  Presenter* presenter = _ctx.presenter;
  const QString id = calendar.id;
  // Turns the row's Add button into a spinner, which also keeps it from being pressed twice.
  _held.adding.insert(id);
  render();
  std::optional<QString> failure;
  try {
    auto publishing = api->feed(calendar);
    const QString url = co_await std::move(publishing);
    auto source = std::make_shared<CalendarSource>(
        CalendarSource{.name = calendar.name, .kind = CalendarKind::ics, .url = url, .color = calendar.color});
    // Stored before the first read. If that read fails, the calendar stays linked and the snack
    // bar gives the reason.
    state->upsertSource(source);
    auto reading = state->syncSource(source);
    const std::optional<QString> readError = co_await std::move(reading);
    if (self && !_closed && presenter) {
      // Counts the events in the state that carry the new source's id, for the "(12 events)" in
      // the message.
      qsizetype count = 0;
      for (const CalendarEventPtr& e : state->events())
        if (e->sourceId == source->id) ++count;
      spawn(showGoogleSnack(presenter, this, googleAddedText(calendar.name, count, readError)),
            QStringLiteral("Google calendar added"));
    }
    if (self && !_closed) {
      // A row is linked through the feed address in the list, so the list is read again to pick up
      // the one just made.
      auto reloading = load(true);
      co_await std::move(reloading);
    }
  } catch (const std::exception& e) {
    failure = failureText(e);
  }
  if (!self || _closed) co_return;
  if (failure) _held.error = failure;
  // Taken off only after the reload, so on success the row goes from the spinner to Remove without
  // showing Add in between. After a failure Add comes back.
  _held.adding.remove(id);
  render();
}

// Drops only the app's source; the Google account stays connected, and the row offers Add again.
// An id that no longer exists is ignored.
void GoogleCalendarsDialog::remove(const QString& sourceId) {
  if (const CalendarSourcePtr s = _ctx.state->sourceById(sourceId)) _ctx.state->deleteSource(s);
  render();
}

// Asks first, then deletes the account's linked sources, tells the server and reloads. The account
// is a copy, as the reload replaces the list. Inside this class the name hides
// QObject::disconnect().
QCoro::Task<> GoogleCalendarsDialog::disconnect(GoogleAccount account) {
  QPointer<GoogleCalendarsDialog> self(this);
  auto asking = _ctx.presenter->confirm(
      this, {.title = QStringLiteral("Disconnect ") + account.email + QStringLiteral("?"),
             .message = QStringLiteral("Mirel Pindle stops reading this Google account, and its calendars disappear "
                                       "from Mirel Pindle on all your devices. Nothing in Google Calendar changes."),
             .confirmLabel = QStringLiteral("Disconnect")});
  if (!co_await std::move(asking) || !self) co_return;
  std::unique_ptr<GoogleCalendarsApi> api = googleApiFor(_ctx.services);
  if (!api) co_return;
  AppState* state = _ctx.state;
  // Only the held list ties the account to its feed addresses, so the sources are looked up before
  // the reload replaces it. Deleting one can trigger render() through the state's signal, but that
  // doesn't alter the list.
  if (_held.list)
    for (const GoogleCalendar& c : _held.list->calendars)
      if (c.account == account.id)
        if (CalendarSourcePtr linked = linkedGoogleSource(c, state->sources())) state->deleteSource(linked);
  std::optional<QString> failure;
  try {
    auto telling = api->disconnect(account);
    co_await std::move(telling);
    if (self && !_closed) {
      // Not quiet: the busy mark shows, and load() reports its own failure.
      auto reloading = load();
      co_await std::move(reloading);
    }
  } catch (const std::exception& e) {
    failure = failureText(e);
  }
  // Without a failure load() has already drawn the result.
  if (!self || _closed || !failure) co_return;
  _held.error = failure;
  render();
}

// Brings the page in line with _held and the sources. Callers may use it freely, as an unchanged
// snapshot ends it early.
void GoogleCalendarsDialog::render() {
  // Asked anew each time, so signing in or out shows at the next draw.
  _held.signedIn = googleApiFor(_ctx.services) != nullptr;
  GoogleCalendarsSnapshot next = googleCalendarsSnapshot(_held, _ctx.state ? _ctx.state->sources() : QList<CalendarSourcePtr>{});
  _busy->setVisible(next.busy);
  // _drawn is needed for the first call: the snapshot of a list still loading equals a default
  // one, and without the flag no page would be built.
  if (_drawn && next == _snap) return;
  _snap = std::move(next);
  _drawn = true;
  // A few hundred rows at most, rebuilt only when what they show changed.
  const int scrolled = _scroll->verticalScrollBar()->value();
  QWidget* content = buildContent();
  // The scroll area deletes its former page here, so pointers to that page's widgets must not be
  // kept across a render.
  _scroll->setWidget(content);
  // The scroll area paints its page; the dialog's own background shows through.
  content->setAutoFillBackground(false);
  // As tall as the content, up to most of the window; longer lists scroll.
  const QWidget* over = parentWidget();
  // A window 700 pixels high leaves 480, a low one at least 240. The height set below also stops
  // at 620, and a page that needs less gets its own height plus 24.
  const int room = over ? std::max(240, over->height() - 220) : 560;
  // Wrapped labels grow taller as the column narrows, so the height is asked for the actual width.
  const int tall = content->hasHeightForWidth() ? content->heightForWidth(_wide) : content->sizeHint().height();
  _scroll->setFixedHeight(std::min(tall + 24, std::min(room, 620)));
  _scroll->verticalScrollBar()->setValue(scrolled);
  adjustSize();
}

// Builds a page from _snap, which render() must have set beforehand. The box has no parent;
// setWidget() makes the scroll area its owner.
QWidget* GoogleCalendarsDialog::buildContent() {
  using Content = GoogleCalendarsSnapshot::Content;
  const Theme& t = *_ctx.theme;
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("googleContent"));
  box->setAutoFillBackground(false);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 12, 0);
  column->setSpacing(10);
  const GoogleCalendarsSnapshot& s = _snap;
  if (s.content == Content::signedOut) {
    column->addWidget(googleLabel(t,
                                 QStringLiteral("Sign in first (Settings, Account & sync). Add from Google works through "
                                                "your Mirel Pindle account, so the calendars show on all your devices."),
                                 12.5, t.colors.muted, box));
  } else if (s.content == Content::loading) {
    auto* spinner = new Spinner(t.colors.primary, 28, box);
    spinner->setObjectName(QStringLiteral("googleLoading"));
    column->addWidget(spinner, 0, Qt::AlignHCenter);
  } else if (s.content == Content::failed) {
    // The error is present here, because the snapshot says "failed" only when there is one.
    auto* error = googleLabel(t, *s.error, 14, kGoogleRed, box);
    error->setObjectName(QStringLiteral("googleError"));
    column->addWidget(error);
  } else {
    column->addWidget(googleLabel(
        t,
        QStringLiteral("Pick the Google calendars to show in Mirel Pindle, including calendars other people share with "
                       "you (like a family calendar). They update by themselves and show on all your devices. You can "
                       "add, change and delete their events in Mirel Pindle too."),
        12.5, t.colors.muted, box));
    if (s.accounts.isEmpty())
      column->addWidget(googleLabel(t, QStringLiteral("No Google account connected yet."), 14, t.colors.muted, box));
    for (const GoogleAccountRow& account : s.accounts) column->addWidget(accountRows(account, box));
    // An error that comes while a list is held goes below the accounts, which stay usable.
    if (s.error) {
      auto* error = googleLabel(t, *s.error, 14, kGoogleRed, box);
      error->setObjectName(QStringLiteral("googleError"));
      column->addWidget(error);
    }
    // The notice takes the place of the Connect button, so a second attempt can't be started from
    // there during the wait.
    if (s.connecting) {
      auto* waiting = new QWidget(box);
      waiting->setObjectName(QStringLiteral("googleWaiting"));
      auto* row = new QHBoxLayout(waiting);
      row->setContentsMargins(0, 4, 0, 4);
      row->setSpacing(10);
      row->addWidget(new Spinner(t.colors.primary, 16, waiting), 0, Qt::AlignTop);
      row->addWidget(googleLabel(t,
                                QStringLiteral("Finish in your browser: choose the account and allow calendar access. "
                                               "It shows up here by itself."),
                                13, t.colors.muted, waiting),
                     1);
      column->addWidget(waiting);
    } else {
      auto* connectButton = googleButton(QStringLiteral("googleConnect"), s.connectLabel, nullptr, box);
      connectButton->setIcon(materialIcon(QStringLiteral("add"), qcolor(t.colors.onPrimary), 18));
      connect(connectButton, &QPushButton::clicked, this,
              [this] { spawn(connectAccount(), QStringLiteral("Google connect")); });
      column->addWidget(connectButton, 0, Qt::AlignLeft);
    }
    column->addWidget(googleLabel(t,
                                 QStringLiteral("Google may say it hasn't verified Mirel Pindle yet: choose Advanced, "
                                                "then Go to Mirel Pindle, and tick the calendar box."),
                                 11.5, t.colors.muted, box));
  }
  // Spare height gathers at the bottom and doesn't spread the rows apart.
  column->addStretch(1);
  return box;
}

QWidget* GoogleCalendarsDialog::accountRows(const GoogleAccountRow& account, QWidget* parent) {
  const Theme& t = *_ctx.theme;
  auto* box = new QWidget(parent);
  box->setObjectName(QStringLiteral("googleAccount-%1").arg(account.id));
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 6, 0, 0);
  column->setSpacing(4);
  auto* head = new QHBoxLayout;
  head->setSpacing(8);
  auto* icon = new QLabel(box);
  icon->setPixmap(materialIcon(QStringLiteral("account_circle"), qcolor(t.colors.muted), 22).pixmap(22, 22));
  head->addWidget(icon);
  auto* email = new ElidedLabel(account.email, box);
  email->setObjectName(QStringLiteral("googleEmail"));
  email->setFont(themeFont(t, 14, 700));
  email->setColor(qcolor(t.colors.text));
  head->addWidget(email, 1);
  auto* disconnectButton =
      googleButton(QStringLiteral("gcalDisconnect-%1").arg(account.id), QStringLiteral("Disconnect"), "text", box);
  // Only the id is captured, since `account` belongs to a snapshot that the next render replaces.
  // The click looks the account up in the list held at that moment.
  const std::int64_t id = account.id;
  connect(disconnectButton, &QPushButton::clicked, this, [this, id] {
    if (!_held.list) return;
    for (const GoogleAccount& a : _held.list->accounts)
      if (a.id == id) spawn(disconnect(a), QStringLiteral("Google disconnect"));
  });
  head->addWidget(disconnectButton);
  column->addLayout(head);
  if (account.readOnly) {
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(googleLabel(t, QStringLiteral("Read only: allow changes to add and delete events here."), 12, t.colors.muted, box), 1);
    auto* allow = googleButton(QStringLiteral("allowChanges-%1").arg(account.id), QStringLiteral("Allow changes"), "tonal", box);
    connect(allow, &QPushButton::clicked, this, [this] { spawn(connectAccount(), QStringLiteral("Google connect")); });
    row->addWidget(allow);
    column->addLayout(row);
  }
  if (account.error) column->addWidget(googleLabel(t, *account.error, 12, kGoogleRed, box));
  for (const GoogleCalendarRow& c : account.calendars) column->addWidget(calendarRow(c, box));
  return box;
}

// Draws one calendar with a single control at its end, chosen by the action: a spinner, Add or
// Remove.
QWidget* GoogleCalendarsDialog::calendarRow(const GoogleCalendarRow& r, QWidget* parent) {
  const Theme& t = *_ctx.theme;
  auto* box = new QWidget(parent);
  box->setObjectName(QStringLiteral("gcalRow-") + r.id);
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(4, 2, 0, 2);
  row->setSpacing(10);
  auto* dot = new QLabel(box);
  dot->setPixmap(calendarDotIcon(r.color, 12).pixmap(12, 12));
  row->addWidget(dot);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(1);
  auto* name = new ElidedLabel(r.name, box);
  name->setObjectName(QStringLiteral("gcalName"));
  name->setFont(themeFont(t, 14, 600));
  name->setColor(qcolor(t.colors.text));
  texts->addWidget(name);
  auto* line = new ElidedLabel(r.line, box);
  line->setObjectName(QStringLiteral("gcalLine"));
  line->setFont(themeFont(t, 12, 400));
  line->setColor(qcolor(t.colors.muted));
  texts->addWidget(line);
  row->addLayout(texts, 1);
  if (r.action == GoogleCalendarRow::Action::adding) {
    auto* spinner = new Spinner(t.colors.primary, 18, box);
    spinner->setObjectName(QStringLiteral("gcalAdding-") + r.id);
    row->addWidget(spinner);
  } else if (r.action == GoogleCalendarRow::Action::add) {
    auto* addButton = googleButton(QStringLiteral("gcalAdd-") + r.id, QStringLiteral("Add"), "tonal", box);
    // Copied for the handler, because `r` doesn't outlast the snapshot. If the calendar has left
    // the list by the time of the click, nothing happens.
    const std::int64_t account = r.account;
    const QString id = r.id;
    connect(addButton, &QPushButton::clicked, this, [this, account, id] {
      if (auto c = calendar(account, id)) spawn(add(*c), QStringLiteral("Google calendar add"));
    });
    row->addWidget(addButton);
  } else {
    auto* removeButton = googleButton(QStringLiteral("gcalRemove-") + r.id, QStringLiteral("Remove"), "text", box);
    // Remove needs only the source's id, copied for the same reason.
    const QString source = r.linkedSource;
    connect(removeButton, &QPushButton::clicked, this, [this, source] { remove(source); });
    row->addWidget(removeButton);
  }
  return box;
}

// Opens the dialog through the presenter and waits for it; without a presenter nothing is shown.
// The context is taken by value, so it lives in the coroutine's frame during the wait.
QCoro::Task<> showGoogleCalendars(ViewContext ctx, QWidget* over) {
  if (!ctx.presenter) co_return;
  auto* dialog = new GoogleCalendarsDialog(ctx, over);
  auto shown = ctx.presenter->dialog(dialog);
  co_await std::move(shown);
}

}  // namespace mp
