/*
 * Paints a month as one widget and turns mouse positions back into dates. setCells stores the data
 * and, when the selected date has moved, starts a fade; the animation writes _fade and asks for a
 * repaint, and paintEvent uses _fade for the new date and its complement for _previous. cellRect
 * is the geometry that both painting and hit testing use, so a change there moves both. Clicks
 * only emit signals: the selection changes when setCells is called again.
 */
#include "ui/pages/calendar/calendar_month_grid.h"

#include "ui/theme/theme_style.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace mp {

namespace {

constexpr int kRows = 6;
constexpr int kColumns = 7;
constexpr double kCellInset = 2;
constexpr double kRadius = 10;

// The date number keeps its size whatever the user's text size.
QFont numberFont(const Theme& theme, bool bold) {
  QFont f = themeFont(theme, 13, bold ? 800 : 500);
  f.setPixelSize(13);
  return f;
}

}  // namespace

CalendarMonthGrid::CalendarMonthGrid(const Theme& theme, QWidget* parent)
    : QWidget(parent), _theme(theme), _animation(new QVariantAnimation(this)) {
  setObjectName(QStringLiteral("calendarGrid"));
  setMouseTracking(false);
  setCursor(Qt::PointingHandCursor);
  _animation->setDuration(120);
  _animation->setStartValue(0.0);
  _animation->setEndValue(1.0);
  connect(_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    _fade = v.toDouble();
    update();
  });
}

void CalendarMonthGrid::setCells(const QStringList& weekdays, const std::array<CalendarCell, kGridCells>& cells,
                                 bool compact) {
  // Returning here also leaves a running fade alone, so a refresh with identical data does not
  // restart it.
  if (weekdays == _weekdays && cells == _cells && compact == _compact) return;
  QDate oldSelected;
  // Both selections are found before _cells is overwritten. Either stays null when no cell is
  // selected, as when the selected date lies outside the six weeks given.
  for (const CalendarCell& c : _cells)
    if (c.selected) oldSelected = c.date;
  QDate newSelected;
  for (const CalendarCell& c : cells)
    if (c.selected) newSelected = c.date;
  _weekdays = weekdays;
  _cells = cells;
  _compact = compact;
  // Without an old selection, or while the grid is hidden, no fade starts and _fade keeps its
  // value, which is 1 at rest.
  if (oldSelected != newSelected && oldSelected.isValid() && isVisible()) {
    // A second change within 120 ms replaces _previous, so the date that was still fading out
    // loses its frame at once.
    _previous = oldSelected;
    _animation->stop();
    _fade = 0;
    _animation->start();
  }
  update();
}

// The index runs row by row: k = 16 is row 2, column 2, counted from 0. In a widget of 560 by 386,
// w is 80 and h is (386 - 26) / 6 = 60, so that cell starts at x = 160, y = 26 + 120 = 146.
QRectF CalendarMonthGrid::cellRect(int k) const {
  const double w = width() / double(kColumns);
  const double h = (height() - kHeaderHeight) / double(kRows);
  return {(k % kColumns) * w, kHeaderHeight + (k / kColumns) * h, w, h};
}

std::optional<QDate> CalendarMonthGrid::dateAt(QPointF point) const {
  if (point.y() < kHeaderHeight || point.x() < 0 || point.x() >= width() || point.y() >= height()) return std::nullopt;
  // QRectF::contains counts the edges as inside, so a point on a shared border goes to the lower
  // index. A cell not yet filled has a null date and gives no result.
  for (int k = 0; k < kGridCells; ++k)
    if (cellRect(k).contains(point)) return _cells[k].date.isValid() ? std::optional(_cells[k].date) : std::nullopt;
  return std::nullopt;
}

void CalendarMonthGrid::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const ThemeColors& c = _theme.colors;
  p.setFont(themeFont(_theme, 11.5, 700));
  p.setPen(qcolor(c.muted));
  const double w = width() / double(kColumns);
  for (int i = 0; i < _weekdays.size() && i < kColumns; ++i)
    p.drawText(QRectF(i * w, 0, w, kHeaderHeight), Qt::AlignCenter, _weekdays[i]);
  for (int k = 0; k < kGridCells; ++k) {
    const CalendarCell& cell = _cells[k];
    // At _fade = 0.25 the new date is drawn at a quarter of its strength and the old one at 0.75.
    // Once _fade reaches 1, _previous is ignored, so it needs no clearing.
    double selection = 0;
    if (cell.selected) selection = _fade;
    else if (cell.date == _previous && _fade < 1) selection = 1 - _fade;
    paintCell(p, k, selection);
  }
}

void CalendarMonthGrid::paintCell(QPainter& p, int k, double selection) const {
  const CalendarCell& cell = _cells[k];
  if (!cell.date.isValid()) return;
  const ThemeColors& c = _theme.colors;
  const QRectF box = cellRect(k).adjusted(kCellInset, kCellInset, -kCellInset, -kCellInset);
  if (selection > 0) {
    p.setPen(QPen(qcolor(withOpacity(c.primary, 0.6 * selection)), 1.2));
    p.setBrush(qcolor(withOpacity(c.primary, 0.15 * selection)));
    p.drawRoundedRect(box, kRadius, kRadius);
  }
  // The number, in a filled circle on today's date.
  const double numberTop = box.top() + 4;
  const QRectF numberBox(box.center().x() - kTodayDiameter / 2.0, numberTop, kTodayDiameter, kTodayDiameter);
  // Dates of the neighbouring months are faded, but today's number takes onPrimary below even
  // there, because it sits on the filled circle.
  Argb textColor = cell.inMonth ? c.text : withOpacity(c.muted, 0.45);
  if (cell.today) {
    p.setPen(Qt::NoPen);
    p.setBrush(qcolor(c.primary));
    p.drawEllipse(numberBox);
    textColor = c.onPrimary;
  }
  p.setFont(numberFont(_theme, cell.today || cell.selected));
  p.setPen(qcolor(textColor));
  p.drawText(numberBox, Qt::AlignCenter, QString::number(cell.date.day()));
  // A cell 60 high has a box of 56; the number ends 30 below its top, which leaves 56 - 30 - 6 =
  // 20 for dots. In a low cell the height turns negative and paintDots draws nothing.
  const QRectF dots(box.left() + 6, numberBox.bottom() + 4, box.width() - 12, box.bottom() - numberBox.bottom() - 6);
  paintDots(p, cell, dots);
}

void CalendarMonthGrid::paintDots(QPainter& p, const CalendarCell& cell, const QRectF& box) const {
  if (cell.dots.isEmpty() || box.height() <= 0 || box.width() <= 0) return;
  const QString more = cell.more > 0 ? QStringLiteral("+%1").arg(cell.more) : QString();
  QFont font = themeFont(_theme, 10, 700);
  font.setPixelSize(10);
  p.setFont(font);
  const QFontMetricsF metrics(font);
  p.setPen(Qt::NoPen);
  if (_compact) {
    // One centred row, shrunk as a whole when the cell is too narrow.
    constexpr double size = 5;
    constexpr double gap = 2;
    const double textWidth = more.isEmpty() ? 0 : metrics.horizontalAdvance(more) + gap;
    // Three dots take 3 * 7 - 2 = 19, since the last one needs no gap; a count adds its own width
    // and one gap. A box 9.5 wide would then scale a row of 19 by 0.5.
    const double rowWidth = cell.dots.size() * (size + gap) - gap + textWidth;
    const double scale = std::min(1.0, box.width() / rowWidth);
    // The same painter goes on to the next cells, so the shift and scale must be undone by the
    // restore below.
    p.save();
    p.translate(box.center().x() - rowWidth * scale / 2, box.top());
    p.scale(scale, scale);
    double x = 0;
    for (Argb color : cell.dots) {
      p.setBrush(qcolor(color));
      p.drawEllipse(QRectF(x, 2, size, size));
      x += size + gap;
    }
    if (!more.isEmpty()) {
      p.setPen(qcolor(_theme.colors.muted));
      p.drawText(QRectF(x, -2, textWidth, metrics.height()), Qt::AlignLeft | Qt::AlignVCenter, more);
    }
    p.restore();
    return;
  }
  // Circles wrapping in rows with gaps of 3, aligned left, then the count.
  constexpr double size = 6;
  constexpr double gap = 3;
  double x = box.left();
  double y = box.top();
  // Starts a new row when an item of width w would cross the right edge. An item already at the
  // left edge stays there, so one wider than the box does not leave an empty row.
  auto advance = [&](double w) {
    if (x > box.left() && x + w > box.right()) {
      x = box.left();
      y += size + gap;
    }
  };
  for (Argb color : cell.dots) {
    advance(size);
    // Stops at the first row that no longer fits. The half unit of tolerance absorbs fractional
    // cell heights.
    if (y + size > box.bottom() + 0.5) return;
    p.setBrush(qcolor(color));
    p.drawEllipse(QRectF(x, y, size, size));
    x += size + gap;
  }
  if (!more.isEmpty()) {
    const double w = metrics.horizontalAdvance(more);
    advance(w);
    // The pen was switched off for the circles, and text is drawn with the pen.
    p.setPen(qcolor(_theme.colors.muted));
    p.drawText(QRectF(x, y - 3, w + 2, size + 6), Qt::AlignLeft | Qt::AlignVCenter, more);
  }
}

void CalendarMonthGrid::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // Qt sends a release before the double click, so picked comes before doubleClicked for the same
  // date.
  if (const auto date = dateAt(event->position())) emit picked(*date);
}

void CalendarMonthGrid::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  if (const auto date = dateAt(event->position())) emit doubleClicked(*date);
}

}  // namespace mp
