/*
 * Builds the calendar page and keeps it in step with the app state. Navigation and selection
 * change _month or _day and call markDirty, and a resize across a layout threshold calls it as
 * well; refresh then computes a whole new snapshot and hands its parts to the title, the grid and
 * the agenda. The grid and agenda cards exist once, and applyWidth moves them between a
 * side-by-side and a stacked layout. Event editing and the calendars dialog are opened from here
 * but run elsewhere.
 */
#include "ui/pages/calendar/calendar_page_view.h"

#include "core/state/app_state.h"
#include "core/time/clock.h"
#include "ui/kit/refresh_button.h"
#include "ui/kit/see_through_scroll.h"
#include "ui/openers/openers.h"
#include "ui/pages/calendar/calendar_agenda.h"
#include "ui/pages/calendar/calendar_month_grid.h"
#include "ui/pages/calendar/calendars_dialog_view.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace mp {

namespace {

constexpr int kAgendaWidth = 360;
// Stacked cards get fixed heights, so the column needs 380 + 12 + 520 = 912 and scrolls when the
// page is lower.
constexpr int kStackedGridHeight = 380;
constexpr int kStackedAgendaHeight = 520;

// The layout makes the content a child of the card. The card itself has no parent until applyWidth
// adds it to one of the two page layouts.
QFrame* calendarCard(QWidget* content, const QString& name) {
  auto* card = new QFrame;
  card->setObjectName(name);
  card->setProperty("card", true);
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(8, 8, 8, 8);
  column->addWidget(content);
  return card;
}

}  // namespace

CalendarPage::CalendarPage(PageContext context, QWidget* parent) : ReactiveView(parent), _context(std::move(context)) {
  setObjectName(QStringLiteral("calendarPage"));
  const Theme& t = *_context.view.theme;
  const QDate today = now().date();
  // _month is kept on the first of its month, which monthGridStart relies on to find the first
  // week.
  _month = QDate(today.year(), today.month(), 1);
  _day = today;

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(20, 16, 20, 16);
  column->setSpacing(12);

  // The toolbar hides buttons on a narrow page; its own minimum must not hold the page wide.
  auto* toolbarBox = new QWidget(this);
  toolbarBox->setObjectName(QStringLiteral("calendarToolbar"));
  toolbarBox->setMinimumWidth(1);
  auto* toolbar = new QHBoxLayout(toolbarBox);
  toolbar->setContentsMargins(0, 0, 0, 0);
  toolbar->setSpacing(6);
  _title = new QLabel(this);
  _title->setObjectName(QStringLiteral("calendarTitle"));
  _title->setTextFormat(Qt::PlainText);
  _title->setMinimumWidth(40);
  toolbar->addWidget(_title, 0);
  // These buttons show no text, so the tooltip also serves as the name for screen readers.
  auto iconButton = [&](const QString& name, const QString& icon, const QString& tip) {
    auto* b = new QToolButton(this);
    b->setObjectName(name);
    b->setIcon(materialIcon(icon, qcolor(t.colors.text), 22));
    b->setIconSize(QSize(22, 22));
    b->setToolTip(tip);
    b->setAccessibleName(tip);
    b->setAutoRaise(true);
    return b;
  };
  _prev = iconButton(QStringLiteral("calendarPrev"), QStringLiteral("chevron_left"), QStringLiteral("Previous month"));
  _next = iconButton(QStringLiteral("calendarNext"), QStringLiteral("chevron_right"), QStringLiteral("Next month"));
  connect(_prev, &QToolButton::clicked, this, &CalendarPage::previousMonth);
  connect(_next, &QToolButton::clicked, this, &CalendarPage::nextMonth);
  toolbar->addWidget(_prev);
  toolbar->addWidget(_next);
  _today = new QPushButton(QStringLiteral("Today"), this);
  _today->setObjectName(QStringLiteral("calendarToday"));
  _today->setProperty("kind", QStringLiteral("text"));
  connect(_today, &QPushButton::clicked, this, &CalendarPage::goToday);
  toolbar->addWidget(_today);
  toolbar->addStretch(1);
  auto* refresh = new RefreshButton(_context.view, 22, false, false, this);
  refresh->setObjectName(QStringLiteral("calendarRefresh"));
  toolbar->addWidget(refresh);
  _calendars = new QPushButton(materialIcon(QStringLiteral("link"), qcolor(t.colors.primary), 20),
                               QStringLiteral("Calendars"), this);
  _calendars->setObjectName(QStringLiteral("calendarSources"));
  _calendars->setProperty("kind", QStringLiteral("outlined"));
  connect(_calendars, &QPushButton::clicked, this, &CalendarPage::openCalendars);
  toolbar->addWidget(_calendars);
  // Opens the same dialog as the labelled button above; applyWidth shows only one of the two, this
  // one when the page is compact.
  _linked = iconButton(QStringLiteral("calendarLinked"), QStringLiteral("link"), QStringLiteral("Linked calendars"));
  connect(_linked, &QToolButton::clicked, this, &CalendarPage::openCalendars);
  toolbar->addWidget(_linked);
  _event = new QPushButton(materialIcon(QStringLiteral("add"), qcolor(t.colors.onPrimary), 20), QStringLiteral("Event"),
                           this);
  _event->setObjectName(QStringLiteral("calendarNewEvent"));
  connect(_event, &QPushButton::clicked, this, &CalendarPage::newEvent);
  toolbar->addWidget(_event);
  column->addWidget(toolbarBox);

  // Created without a parent, like the agenda panel; calendarCard's layout takes both over.
  _grid = new CalendarMonthGrid(t);
  connect(_grid, &CalendarMonthGrid::picked, this, &CalendarPage::select);
  connect(_grid, &CalendarMonthGrid::doubleClicked, this, &CalendarPage::newEventOn);
  _agenda = new CalendarAgendaPanel(_context);
  _gridCard = calendarCard(_grid, QStringLiteral("calendarGridCard"));
  _agendaCard = calendarCard(_agenda, QStringLiteral("calendarAgendaCard"));
  // The agenda fills its card to the edge, without the margin of 8 that calendarCard sets.
  _agendaCard->layout()->setContentsMargins(0, 0, 0, 0);

  _body = new QStackedWidget(this);
  // Both layouts sit in the stack; the side-by-side one must not hold a narrow page wide.
  _body->setMinimumWidth(1);
  _sideBySide = new QWidget(_body);
  auto* row = new QHBoxLayout(_sideBySide);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(16);
  _body->addWidget(_sideBySide);
  _stacked = new QScrollArea(_body);
  _stacked->setObjectName(QStringLiteral("calendarColumn"));
  _stacked->setWidgetResizable(true);
  _stacked->setFrameShape(QFrame::NoFrame);
  // The content is resized to the viewport's width, so there is no sideways scrolling to offer.
  _stacked->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  makeSeeThrough(_stacked);
  auto* stackedContent = new QWidget(_stacked);
  auto* stackedColumn = new QVBoxLayout(stackedContent);
  stackedColumn->setContentsMargins(0, 0, 0, 0);
  stackedColumn->setSpacing(12);
  _stacked->setWidget(stackedContent);
  _body->addWidget(_stacked);
  column->addWidget(_body, 1);

  // These are the collections the snapshot draws on: events, sources, reminders and lists for the
  // dots, notes for the agenda and settings for the start of the week. If the snapshot comes to
  // use another one, it must be added here too.
  watch(_context.view.state, &AppState::changed, [](Collections c) {
    return c.testAnyFlags(Collection::events | Collection::sources | Collection::reminders | Collection::lists |
                          Collection::notes | Collection::settings);
  });
  // The today mark and the agenda's "Today" move with the clock.
  watch(_context.view.state, &AppState::minuteTicked);
  // Gives the cards their first parent and sets the button visibility before any real width is
  // known. 1000 means wide and not compact; refresh applies the actual width later.
  applyWidth(CalendarWidth::of(1000));
}

void CalendarPage::applyWidth(const CalendarWidth& width) {
  const Theme& t = *_context.view.theme;
  // _compact and _wide start empty, and an empty optional differs from both true and false, so the
  // first call runs both parts in full.
  if (_compact != width.compact) {
    _compact = width.compact;
    _title->setFont(themeFont(t, width.compact ? 18 : 24, 800));
    for (QToolButton* b : {_prev, _next}) b->setIconSize(width.compact ? QSize(20, 20) : QSize(22, 22));
    _calendars->setVisible(!width.compact);
    _event->setVisible(!width.compact);
    _linked->setVisible(width.compact);
  }
  // Without a change the cards already sit in the right layout and need not be moved again.
  if (_wide == width.wide) return;
  _wide = width.wide;
  if (width.wide) {
    auto* row = static_cast<QHBoxLayout*>(_sideBySide->layout());
    // setFixedHeight set both the minimum and the maximum for the stacked layout, so both must be
    // released or the cards would keep 380 and 520 here.
    _gridCard->setMinimumHeight(0);
    _gridCard->setMaximumHeight(QWIDGETSIZE_MAX);
    _agendaCard->setMinimumHeight(0);
    _agendaCard->setMaximumHeight(QWIDGETSIZE_MAX);
    _agendaCard->setFixedWidth(kAgendaWidth);
    // Adding a card to this layout also takes it out of the other one and gives it a new parent,
    // so no explicit removal is needed.
    row->addWidget(_gridCard, 1);
    row->addWidget(_agendaCard, 0);
    _body->setCurrentWidget(_sideBySide);
  } else {
    auto* stacked = static_cast<QVBoxLayout*>(_stacked->widget()->layout());
    // Releases the fixed width of 360 from the side-by-side layout, so the agenda can span the
    // column.
    _agendaCard->setMinimumWidth(0);
    _agendaCard->setMaximumWidth(QWIDGETSIZE_MAX);
    _gridCard->setFixedHeight(kStackedGridHeight);
    _agendaCard->setFixedHeight(kStackedAgendaHeight);
    stacked->addWidget(_gridCard);
    stacked->addWidget(_agendaCard);
    _body->setCurrentWidget(_stacked);
  }
}

void CalendarPage::resizeEvent(QResizeEvent* event) {
  ReactiveView::resizeEvent(event);
  const CalendarWidth width = CalendarWidth::of(event->size().width());
  // Only crossing a threshold matters: going from 950 to 880 leaves the wide layout, while 880 to
  // 720 changes nothing here. The cards are not moved during the resize itself but in refresh,
  // which reads the width again.
  if (width.wide != _wide || width.compact != _compact) markDirty();
}

void CalendarPage::refresh() {
  const CalendarWidth width = CalendarWidth::of(this->width());
  // The layout is settled first, so the new content goes into widgets already arranged for this
  // width.
  applyWidth(width);
  // Done reminders get the theme's muted colour for their dots.
  _snapshot = calendarPageSnapshot(*_context.view.state, _month, _day, now(), this->width(),
                                   _context.view.theme->colors.muted);
  _title->setText(_snapshot.title);
  // setCells ignores equal data, so a minute tick that changes no cell does not repaint the grid.
  _grid->setCells(_snapshot.weekdays, _snapshot.cells, width.compact);
  _agenda->setAgenda(_snapshot.agenda);
}

void CalendarPage::moveMonth(int months) {
  // Because _month is the first of a month, addMonths has no day to shorten, as it would going
  // from 31 January to February. _day stays as it is, so the agenda keeps its date while the grid
  // moves on.
  _month = _month.addMonths(months);
  markDirty();
}

void CalendarPage::previousMonth() { moveMonth(-1); }
void CalendarPage::nextMonth() { moveMonth(1); }

void CalendarPage::goToday() {
  // The clock is read once, so the month and the day agree even around midnight.
  const QDate today = now().date();
  _month = QDate(today.year(), today.month(), 1);
  _day = today;
  markDirty();
}

void CalendarPage::select(const QDate& date) {
  // Picking the selected date again, as a double click does, costs no refresh. Picking a
  // neighbouring month's date moves the selection but leaves the month shown.
  if (!date.isValid() || date == _day) return;
  _day = date;
  markDirty();
}

void CalendarPage::newEvent() {
  // Without openers the button does nothing. The event goes on the selected date, which need not
  // be today; the clock gives only its hour.
  if (_context.openers) _context.openers->openEventEditor(this, newEventAfterHour(_day, now()), true);
}

void CalendarPage::newEventOn(const QDate& date) {
  // Uses the date the grid reports instead of _day, so it does not depend on the selection having
  // been updated first.
  if (_context.openers) _context.openers->openEventEditor(this, newEventOnDate(date), true);
}

void CalendarPage::openCalendars() { CalendarsDialog::open(_context, this); }

}  // namespace mp
