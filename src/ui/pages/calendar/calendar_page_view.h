#pragma once

#include "ui/kit/page_context.h"
#include "ui/kit/reactive_view.h"
#include "ui/pages/calendar/calendar_page_snapshot.h"

#include <QDate>

class QBoxLayout;
class QFrame;
class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;

namespace mp {

class CalendarAgendaPanel;
class CalendarMonthGrid;

// The Calendar section: a toolbar, the month as a grid of six weeks with a dot
// for every event occurrence and dated reminder, and the agenda of the selected
// date. It keeps only the month shown and the selected date; everything else
// is read from the state at each refresh.
class CalendarPage : public ReactiveView {
  Q_OBJECT

 public:
  explicit CalendarPage(PageContext context, QWidget* parent = nullptr);

  // The first of the month shown, and the selected date.
  QDate month() const { return _month; }
  QDate day() const { return _day; }
  const CalendarPageSnapshot& snapshot() const { return _snapshot; }
  CalendarMonthGrid* grid() const { return _grid; }
  CalendarAgendaPanel* agenda() const { return _agenda; }

  void previousMonth();
  void nextMonth();
  void goToday();
  void select(const QDate& date);
  // The toolbar's "Event": on the selected date at the next full hour.
  void newEvent();
  // A double click on a date: 09:00 to 10:00 on it.
  void newEventOn(const QDate& date);
  void openCalendars();

 protected:
  void refresh() override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void moveMonth(int months);
  void applyWidth(const CalendarWidth& width);

  PageContext _context;
  QDate _month;
  QDate _day;
  CalendarPageSnapshot _snapshot;
  std::optional<bool> _wide;
  std::optional<bool> _compact;

  QLabel* _title;
  QToolButton* _prev;
  QToolButton* _next;
  QPushButton* _today;
  QPushButton* _calendars;
  QToolButton* _linked;
  QPushButton* _event;
  QStackedWidget* _body;
  QWidget* _sideBySide;
  QScrollArea* _stacked;
  QFrame* _gridCard;
  QFrame* _agendaCard;
  CalendarMonthGrid* _grid;
  CalendarAgendaPanel* _agenda;
};

}  // namespace mp
