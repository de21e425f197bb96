/*
 * Shows a long list by making widgets only for rows that meet the viewport. setKeys carries known
 * heights and widgets over to the new order, computeTops turns heights into row positions and the
 * scroll range, and place makes, measures and positions the rows in view and drops others.
 * Scrolling, resizing and layout requests all end in place. _heights and _tops run parallel to
 * _keys, with one extra top for the total height, so computeTops must follow a change of keys or
 * heights.
 */
#include "ui/kit/lazy_rows.h"

#include <QApplication>
#include <QEvent>
#include <QScrollBar>

#include <algorithm>

namespace mp {

LazyRows::LazyRows(Make make, Update update, QWidget* parent)
    : QAbstractScrollArea(parent), _make(std::move(make)), _update(std::move(update)) {
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  verticalScrollBar()->setSingleStep(40);
  viewport()->setAutoFillBackground(false);
}

void LazyRows::setKeys(QStringList keys) {
  _keys = std::move(keys);
  _heights.assign(std::size_t(_keys.size()), -1);
  // One pass: known heights back, rows kept by key told their new place.
  QHash<QString, QPointer<QWidget>> kept;
  for (qsizetype i = 0; i < _keys.size(); ++i) {
    const QString& key = _keys[i];
    if (const auto h = _measured.constFind(key); h != _measured.cend()) _heights[std::size_t(i)] = h.value();
    if (const auto made = _made.constFind(key); made != _made.cend() && made.value()) {
      _update(made.value(), int(i));
      kept.insert(key, made.value());
    }
  }
  // The rest go.
  for (auto it = _made.cbegin(); it != _made.cend(); ++it)
    if (it.value() && !kept.contains(it.key())) {
      it.value()->hide();
      it.value()->deleteLater();
    }
  _made = std::move(kept);
  computeTops();
  place();
}

void LazyRows::setSpacing(int pixels) {
  _spacing = pixels;
  computeTops();
  place();
}

QWidget* LazyRows::row(const QString& key) const { return _made.value(key); }

int LazyRows::heightAt(int index) const {
  const int h = _heights[std::size_t(index)];
  return h >= 0 ? h : _estimate;
}

// Spacing goes between rows, not after the last. Heights 40 and 60 with spacing 8 give tops 0 and
// 48 and a total of 108; in a view 100 high the scroll range is then 0 to 8.
void LazyRows::computeTops() {
  _tops.resize(_keys.size() + 1);
  int y = 0;
  for (int i = 0; i < int(_keys.size()); ++i) {
    _tops[std::size_t(i)] = y;
    y += heightAt(i) + (i + 1 < _keys.size() ? _spacing : 0);
  }
  _tops.back() = y;
  QScrollBar* bar = verticalScrollBar();
  const int view = viewport()->height();
  bar->setPageStep(view);
  // A shorter range can clamp the scroll value, which leads through scrollContentsBy to place at
  // once, so _tops has to be complete by now.
  bar->setRange(0, std::max(0, y - view));
}

void LazyRows::place() {
  // The scroll range changes made below can call back into place; the nested call is dropped.
  if (_placing) return;
  _placing = true;
  const int width = viewport()->width();
  if (width != _width) {
    // Rows wrap anew at another width.
    _width = width;
    _measured.clear();
    std::fill(_heights.begin(), _heights.end(), -1);
    computeTops();
  }
  const int view = viewport()->height();
  QSet<QString> shown;
  // Measuring may change heights above what shows; the first row in view stays put.
  for (int round = 0; round < 4; ++round) {
    shown.clear();
    const int top = verticalScrollBar()->value();
    // Finds the last row that starts at or above the scroll position: with tops 0 and 48, total
    // 108 and position 50, the search ends at index 2 and i becomes 1. The total is left out, as
    // it is no row.
    const auto first = std::upper_bound(_tops.begin(), _tops.end() - 1, top);
    int i = int(std::max<std::ptrdiff_t>(0, (first - _tops.begin()) - 1));
    const int anchor = i;
    // With the anchor's top at 48 and the position at 50 the shift is -2; if a new estimate for
    // unmeasured rows above moves that top to 60, the position becomes 62.
    const int anchorShift = _keys.isEmpty() ? 0 : _tops[std::size_t(anchor)] - top;
    bool changed = false;
    for (; i < int(_keys.size()) && _tops[std::size_t(i)] < top + view; ++i) {
      const QString& key = _keys[i];
      QPointer<QWidget>& w = _made[key];
      // Also true when a row's widget was deleted elsewhere, since the QPointer is then null.
      if (!w) {
        w = _make(i);
        w->setParent(viewport());
        w->setObjectName(w->objectName().isEmpty() ? key : w->objectName());
      }
      const int h = w->hasHeightForWidth() ? w->heightForWidth(width) : w->sizeHint().height();
      if (h != _heights[std::size_t(i)]) {
        _heights[std::size_t(i)] = h;
        _measured.insert(key, h);
        _estimate = h;
        changed = true;
      }
      w->setGeometry(0, _tops[std::size_t(i)] - top, width, h);
      w->show();
      shown.insert(key);
    }
    if (!changed) break;
    computeTops();
    if (!_keys.isEmpty()) {
      // Without the block this correction would count as a scroll of its own.
      const QSignalBlocker quiet(verticalScrollBar());
      verticalScrollBar()->setValue(_tops[std::size_t(anchor)] - anchorShift);
    }
  }
  // Rows out of view go, unless one holds the focus.
  for (auto it = _made.begin(); it != _made.end();) {
    QWidget* w = it.value();
    const bool focused = w && QApplication::focusWidget() && w->isAncestorOf(QApplication::focusWidget());
    if (w && (shown.contains(it.key()) || focused)) {
      // Parked above the viewport instead of deleted, so the focus survives: a row 60 high goes to
      // y -160.
      if (!shown.contains(it.key())) w->move(0, -w->height() - 100);
      ++it;
      continue;
    }
    if (w) {
      w->hide();
      w->deleteLater();
    }
    it = _made.erase(it);
  }
  _placing = false;
}

void LazyRows::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // The page step and range depend on the viewport's height, so they need renewing even when the
  // width is unchanged.
  computeTops();
  place();
}

// The deltas are not needed, as place works from the scroll bar's absolute value.
void LazyRows::scrollContentsBy(int, int) { place(); }

bool LazyRows::viewportEvent(QEvent* event) {
  // Rows lay themselves out anew (a wrapped title, a step ticked): measure again.
  if (event->type() == QEvent::LayoutRequest) place();
  return QAbstractScrollArea::viewportEvent(event);
}

}  // namespace mp
