#pragma once

#include "ui/kit/page_context.h"
#include "ui/pages/calendar/calendar_page_snapshot.h"

#include <QWidget>

class QLabel;
class QStackedWidget;

namespace mp {

class ElidedLabel;
class LazyRows;

// One dense row of a note written on the agenda's date: icon, title, first line.
class CalendarNoteRowView final : public QWidget {
  Q_OBJECT

 public:
  CalendarNoteRowView(const Theme& theme, QWidget* parent = nullptr);
  void setRow(const CalendarNoteRow& row);

 private:
  ElidedLabel* _title;
  ElidedLabel* _line;
};

// The agenda of the selected date: its heading, then its events, reminders and
// notes. Only the rows in view exist, kept by key across refreshes, so an open
// quick menu, the scroll position and a row being pressed survive the state's
// notifications, and a date with a thousand reminders costs a screenful.
class CalendarAgendaPanel final : public QWidget {
  Q_OBJECT

 public:
  explicit CalendarAgendaPanel(PageContext context, QWidget* parent = nullptr);
  void setAgenda(const CalendarAgenda& agenda);
  LazyRows* rows() const { return _rows; }

 private:
  enum class RowKind { label, event, reminder, note };
  struct Row {
    RowKind kind;
    int index = 0;  // into the agenda's list of that kind
    QString label;
  };

  void openEvent(const QString& id);
  void openReminder(const QString& id);
  QWidget* makeRow(int index);
  void updateRow(QWidget* widget, int index);

  PageContext _context;
  QLabel* _heading;
  QLabel* _subtitle;
  QStackedWidget* _body;
  QWidget* _empty;
  LazyRows* _rows;
  CalendarAgenda _agenda;
  QList<Row> _items;
};

}  // namespace mp
