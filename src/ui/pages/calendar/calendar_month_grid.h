#pragma once

#include "ui/pages/calendar/calendar_page_snapshot.h"
#include "ui/theme/theme.h"

#include <QWidget>

#include <optional>

class QVariantAnimation;

namespace mp {

// The month as one painted widget: the weekday header and six rows of seven
// dates, each with its number and dots. A click selects a date, a double click
// asks for a new event on it; which date a point hits is worked out from the
// same geometry the painting uses.
class CalendarMonthGrid : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kHeaderHeight = 26;
  static constexpr int kTodayDiameter = 26;

  CalendarMonthGrid(const Theme& theme, QWidget* parent = nullptr);

  // Repaints only when something differs; a new selection fades in over 120 ms.
  void setCells(const QStringList& weekdays, const std::array<CalendarCell, kGridCells>& cells, bool compact);
  const std::array<CalendarCell, kGridCells>& cells() const { return _cells; }

  // The cell of grid index k (0 to 41), and the date under a point.
  QRectF cellRect(int k) const;
  std::optional<QDate> dateAt(QPointF point) const;

  QSize sizeHint() const override { return {560, 380}; }
  QSize minimumSizeHint() const override { return {280, 240}; }

 signals:
  void picked(QDate date);
  void doubleClicked(QDate date);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void paintCell(QPainter& p, int k, double selection) const;
  void paintDots(QPainter& p, const CalendarCell& cell, const QRectF& box) const;

  Theme _theme;
  QStringList _weekdays;
  std::array<CalendarCell, kGridCells> _cells;
  bool _compact = false;
  // The date selected before the last change, fading out while the new one fades in.
  QDate _previous;
  double _fade = 1;
  QVariantAnimation* _animation;
};

}  // namespace mp
