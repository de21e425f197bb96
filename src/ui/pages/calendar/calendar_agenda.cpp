/*
 * Shows one date's agenda under its heading, as a list of rows or, when there is nothing, a "Free
 * day" hint. setAgenda() flattens events, reminders and notes into _items and a parallel list of
 * keys, with a label before each group that has entries. The lazy list then calls makeRow() and
 * updateRow() with a position in _items, and these look the content up in _agenda, so both must be
 * in step before the keys are handed over. Event and reminder rows carry an id, and a tap opens
 * the editor on what the state holds at that moment.
 */
#include "ui/pages/calendar/calendar_agenda.h"

#include "core/state/app_state.h"
#include "ui/kit/elided_label.h"
#include "ui/kit/event_tile.h"
#include "ui/kit/lazy_rows.h"
#include "ui/kit/reminder_tile.h"
#include "ui/kit/section_label.h"
#include "ui/kit/state_reads.h"
#include "ui/openers/openers.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace mp {

// Both labels start empty; makeRow() calls setRow() right after construction.
CalendarNoteRowView::CalendarNoteRowView(const Theme& theme, QWidget* parent) : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(4, 6, 4, 6);
  row->setSpacing(12);
  auto* icon = new QLabel(this);
  icon->setPixmap(materialIcon(QStringLiteral("sticky_note_2"), qcolor(theme.colors.muted), 20).pixmap(20, 20));
  row->addWidget(icon, 0, Qt::AlignVCenter);
  auto* column = new QVBoxLayout;
  column->setSpacing(1);
  _title = new ElidedLabel(QString(), this);
  _title->setObjectName(QStringLiteral("title"));
  _title->setFont(themeFont(theme, 14, 600));
  _title->setColor(qcolor(theme.colors.text));
  column->addWidget(_title);
  _line = new ElidedLabel(QString(), this);
  _line->setObjectName(QStringLiteral("line"));
  _line->setFont(themeFont(theme, 12.5, 400));
  _line->setColor(qcolor(theme.colors.muted));
  column->addWidget(_line);
  row->addLayout(column, 1);
}

void CalendarNoteRowView::setRow(const CalendarNoteRow& row) {
  _title->setText(row.title);
  _line->setText(row.firstLine);
  // Hidden when empty, so a note with only a title leaves no blank second line.
  _line->setVisible(!row.firstLine.isEmpty());
}

CalendarAgendaPanel::CalendarAgendaPanel(PageContext context, QWidget* parent)
    : QWidget(parent), _context(std::move(context)) {
  setObjectName(QStringLiteral("calendarAgenda"));
  // `context` has been moved from by now, so the theme is read through _context.
  const Theme& t = *_context.view.theme;
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 14, 16, 8);
  column->setSpacing(2);
  _heading = new QLabel(this);
  _heading->setObjectName(QStringLiteral("agendaHeading"));
  _heading->setTextFormat(Qt::PlainText);
  _heading->setFont(themeFont(t, 18, 800));
  column->addWidget(_heading);
  _subtitle = new QLabel(this);
  _subtitle->setObjectName(QStringLiteral("agendaDate"));
  _subtitle->setTextFormat(Qt::PlainText);
  _subtitle->setFont(themeFont(t, 12.5, 400));
  _subtitle->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(t.colors.muted)));
  column->addWidget(_subtitle);
  auto* divider = new QFrame(this);
  divider->setFixedHeight(1);
  divider->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(cssColor(t.colors.hairline)));
  column->addSpacing(8);
  column->addWidget(divider);

  _body = new QStackedWidget(this);
  _empty = new QWidget(_body);
  auto* emptyColumn = new QVBoxLayout(_empty);
  emptyColumn->addStretch(1);
  auto* hint = new EmptyHint(t, QStringLiteral("event_available"), QStringLiteral("Free day"),
                             QStringLiteral("Double-click a date to add an event."), _empty);
  hint->setObjectName(QStringLiteral("agendaEmpty"));
  // With the stretches 1 above and 2 below, the hint sits above the middle: 300 spare pixels split
  // into 100 over it and 200 under it.
  emptyColumn->addWidget(hint, 0, Qt::AlignHCenter);
  emptyColumn->addStretch(2);
  _body->addWidget(_empty);

  _rows = new LazyRows([this](int index) { return makeRow(index); },
                       [this](QWidget* row, int index) { updateRow(row, index); }, _body);
  _rows->setObjectName(QStringLiteral("agendaRows"));
  _rows->setSpacing(4);
  _rows->setFrameShape(QFrame::NoFrame);
  _rows->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Lets the panel's own background show behind the rows.
  _rows->viewport()->setAutoFillBackground(false);
  _body->addWidget(_rows);
  column->addWidget(_body, 1);
}

// Looks the event up by id among the state's current events, so a row whose event is gone opens
// nothing. The editor gets the event itself, not the occurrence that was tapped.
void CalendarAgendaPanel::openEvent(const QString& id) {
  if (!_context.openers) return;
  for (const CalendarEventPtr& e : _context.view.state->events())
    if (e->id == id) return _context.openers->openEventEditor(this, e, false);
}

void CalendarAgendaPanel::openReminder(const QString& id) {
  if (ReminderPtr r = reads::reminderById(*_context.view.state, id); r && _context.openers)
    _context.openers->openReminderEditor(this, r, false);
}

void CalendarAgendaPanel::setAgenda(const CalendarAgenda& a) {
  _heading->setText(a.heading);
  _subtitle->setText(a.subtitle);
  _body->setCurrentWidget(a.empty() ? _empty : static_cast<QWidget*>(_rows));
  _items.clear();
  QStringList keys;
  // Appends to both lists together, so a position means the same row in each. Two events and one
  // note give label, event 0, event 1, label, note 0. The prefix in a key keeps an event and a
  // note with equal ids apart.
  auto add = [&](RowKind kind, int index, const QString& key, const QString& label = QString()) {
    _items.append({kind, index, label});
    keys.append(key);
  };
  if (!a.events.isEmpty()) add(RowKind::label, 0, QStringLiteral("label.events"), QStringLiteral("Events"));
  for (int i = 0; i < a.events.size(); ++i) add(RowKind::event, i, QStringLiteral("event.") + a.events[i].key());
  if (!a.reminders.isEmpty()) add(RowKind::label, 0, QStringLiteral("label.reminders"), QStringLiteral("Reminders"));
  for (int i = 0; i < a.reminders.size(); ++i) add(RowKind::reminder, i, QStringLiteral("reminder.") + a.reminders[i]->id);
  if (!a.notes.isEmpty()) add(RowKind::label, 0, QStringLiteral("label.notes"), QStringLiteral("Notes from this day"));
  for (int i = 0; i < a.notes.size(); ++i) add(RowKind::note, i, QStringLiteral("note.") + a.notes[i].id);
  // Compared before _agenda is overwritten; afterwards the two days would always be equal.
  const bool otherDate = _agenda.day != a.day;
  _agenda = a;
  // Comes after _items and _agenda are replaced, because rows built or updated from here on read
  // both.
  _rows->setKeys(keys);
  // Another date starts at its top; the same date keeps where the user scrolled to.
  if (otherDate) _rows->verticalScrollBar()->setValue(0);
}

// Makes the widget for one position without a parent, leaving its placement to the list. In the
// example of two events and a note, position 4 is a note row with index 0, so it shows notes[0].
QWidget* CalendarAgendaPanel::makeRow(int index) {
  const Row& row = _items[index];
  const ViewContext& ctx = _context.view;
  switch (row.kind) {
    case RowKind::label:
      return new SectionLabel(*ctx.theme, row.label);
    case RowKind::event: {
      const EventOccurrence& o = _agenda.events[row.index];
      // The handler copies the id: the occurrence belongs to _agenda, which the next setAgenda()
      // replaces.
      return new EventTile(ctx, o, false, [this, id = o.event.id] { openEvent(id); });
    }
    case RowKind::reminder: {
      const ReminderPtr& r = _agenda.reminders[row.index];
      return new ReminderTile(ctx, r, {.onTap = [this, id = r->id] { openReminder(id); }});
    }
    case RowKind::note: {
      auto* note = new CalendarNoteRowView(*ctx.theme);
      note->setRow(_agenda.notes[row.index]);
      return note;
    }
  }
  return nullptr;
}

// The casts rely on the keys: each begins with its row's kind, so a widget kept under a key was
// made by the same case of makeRow().
void CalendarAgendaPanel::updateRow(QWidget* widget, int index) {
  const Row& row = _items[index];
  switch (row.kind) {
    case RowKind::label:
      // A label's text is fixed by its key, so there is nothing to update.
      return;
    case RowKind::event:
      static_cast<EventTile*>(widget)->setOccurrence(_agenda.events[row.index]);
      return;
    case RowKind::reminder:
      // The tap handler from makeRow() still fits, since the row's key contains the reminder's id
      // and an unchanged key means the same id.
      static_cast<ReminderTile*>(widget)->setReminder(_agenda.reminders[row.index]);
      return;
    case RowKind::note:
      static_cast<CalendarNoteRowView*>(widget)->setRow(_agenda.notes[row.index]);
      return;
  }
}

}  // namespace mp
