/*
 * Lays out, paints and handles a list of voice cards inside a single widget, and exposes them to
 * assistive technology as if they were separate children. The geometry comes from cardRect and its
 * inverse cardAt, which painting, mouse input, tooltips and accessibility share, so a layout
 * change belongs there. Mouse and keyboard input ends in tap or play, which check the index and
 * then call the callbacks given to the constructor. The keyboard's position is _current, which
 * counts as focused only while the widget itself has focus.
 */
#include "ui/settings/narration/voice_card_run.h"

#include "ui/settings/narration/voice_card.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QToolTip>

#include <algorithm>
#include <utility>

namespace mp {

namespace {

constexpr int kVoiceRunGap = 8;

// One card as assistive technology reads it: named by its voice, described
// by the voice's description, focused while the keyboard is on it.
class VoiceCardAccessible final : public QAccessibleInterface {
 public:
  VoiceCardAccessible(VoiceCardRun* run, int index) : _run(run), _index(index) {}

  // The QPointer turns null when the run is destroyed, so a client that still holds this interface
  // gets empty answers instead of reading a dead widget.
  bool isValid() const override { return _run && _index < _run->count(); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return _run ? _run->window()->windowHandle() : nullptr; }
  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(_run.data()); }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* focusChild() const override { return nullptr; }
  QString text(QAccessible::Text t) const override {
    if (!isValid()) return {};
    if (t == QAccessible::Name) return _run->voices().at(_index).name;
    if (t == QAccessible::Description) return _run->voices().at(_index).description;
    return {};
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    if (!isValid()) return {};
    const QRect r = _run->cardRect(_index);
    // Accessibility works in screen coordinates, while cardRect is relative to the run.
    return {_run->mapToGlobal(r.topLeft()), r.size()};
  }
  QAccessible::Role role() const override { return QAccessible::Client; }
  QAccessible::State state() const override {
    QAccessible::State s;
    if (!isValid()) return s;
    s.focusable = true;
    s.focused = _run->focusedCard() == _index;
    s.invisible = !_run->isVisible();
    return s;
  }

 private:
  QPointer<VoiceCardRun> _run;
  int _index;
};

// The run as a group of its cards.
class VoiceCardRunAccessible final : public QAccessibleWidget {
 public:
  explicit VoiceCardRunAccessible(VoiceCardRun* run) : QAccessibleWidget(run, QAccessible::Grouping) {}
  // The card interfaces were registered by child() and belong to no QObject, so they are deleted
  // here by id.
  ~VoiceCardRunAccessible() override {
    for (const QAccessible::Id id : std::as_const(_cards)) QAccessible::deleteAccessibleInterface(id);
  }

  int childCount() const override { return run()->count(); }
  QAccessibleInterface* child(int index) const override {
    if (index < 0 || index >= run()->count()) return nullptr;
    // Each card's interface is made on first request and then reused, so a client sees the same
    // object every time. A missing entry yields id 0, which is no valid id.
    if (const QAccessible::Id id = _cards.value(index)) return QAccessible::accessibleInterface(id);
    auto* card = new VoiceCardAccessible(run(), index);
    _cards.insert(index, QAccessible::registerAccessibleInterface(card));
    return card;
  }
  // Only cards already handed out by child() can be found; any other interface gives -1.
  int indexOfChild(const QAccessibleInterface* child) const override {
    for (auto it = _cards.cbegin(); it != _cards.cend(); ++it)
      if (QAccessible::accessibleInterface(it.value()) == child) return it.key();
    return -1;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    // A point in a gap gives index -1, which child() turns into nullptr.
    return child(run()->cardAt(run()->mapFromGlobal(QPoint(x, y))));
  }
  QAccessibleInterface* focusChild() const override {
    const int focused = run()->focusedCard();
    return focused < 0 ? nullptr : child(focused);
  }

 private:
  VoiceCardRun* run() const { return static_cast<VoiceCardRun*>(widget()); }

  mutable QHash<int, QAccessible::Id> _cards;
};

QAccessibleInterface* voiceCardRunAccessible(const QString&, QObject* object) {
  if (auto* run = qobject_cast<VoiceCardRun*>(object)) return new VoiceCardRunAccessible(run);
  return nullptr;
}

}  // namespace

VoiceCardRun::VoiceCardRun(const Theme& theme, QList<VoiceOption> voices, QIcon playIcon, Act onTap, Act onPlay,
                           QWidget* parent)
    : QWidget(parent),
      _theme(theme),
      _voices(std::move(voices)),
      _playIcon(std::move(playIcon)),
      _onTap(std::move(onTap)),
      _onPlay(std::move(onPlay)) {
  // The static's initializer runs once per process, so the factory is installed with the first run
  // and not again for later ones.
  static const bool readable = (QAccessible::installFactory(voiceCardRunAccessible), true);
  Q_UNUSED(readable);
  _keys.reserve(_voices.size());
  for (const VoiceOption& v : std::as_const(_voices)) _keys.append(v.key());
  // An empty run has no card to focus, so Tab skips it.
  setFocusPolicy(_voices.isEmpty() ? Qt::NoFocus : Qt::TabFocus);
  setMouseTracking(true);  // the pointing hand over the cards only
  fitHeight();
}

void VoiceCardRun::setValues(const QString& chosenKey, bool unlocked) {
  const int chosen = indexOf(chosenKey);
  // _set lets the first call through even when its values equal the defaults of no choice and
  // unlocked. A key that is not in this run gives -1, which selects no card.
  if (_set && chosen == _chosen && unlocked == _unlocked) return;
  _set = true;
  _chosen = chosen;
  _unlocked = unlocked;
  update();
}

void VoiceCardRun::setFullWidth(bool full) {
  // The flag is set first because the size hint and fitHeight both read it through cardWidth.
  _full = full;
  updateGeometry();
  fitHeight();
  update();
}

int VoiceCardRun::cardWidth(int width) const { return _full ? std::max(120, width) : VoiceCard::kWidth; }

int VoiceCardRun::perLine(int width) const {
  // The extra gap in the numerator stands for the one the last card does not need. At width 600
  // this is 608 / 198 = 3 cards, which take 586 px; a width too small for one card still gives 1,
  // so callers can divide by it.
  return std::max(1, (width + kVoiceRunGap) / (cardWidth(width) + kVoiceRunGap));
}

QRect VoiceCardRun::cardRect(int index) const {
  if (index < 0 || index >= count()) return {};
  const int w = cardWidth(width());
  const int n = perLine(width());
  return {(index % n) * (w + kVoiceRunGap), (index / n) * (VoiceCard::kHeight + kVoiceRunGap), w, VoiceCard::kHeight};
}

int VoiceCardRun::cardAt(const QPoint& at) const {
  if (at.x() < 0 || at.y() < 0) return -1;
  const int w = cardWidth(width());
  const int n = perLine(width());
  const int column = at.x() / (w + kVoiceRunGap);
  const int line = at.y() / (VoiceCard::kHeight + kVoiceRunGap);
  const int index = line * n + column;
  // The column check matters because a point right of the last column would otherwise map to the
  // first card of the next line.
  if (column >= n || index >= count()) return -1;
  // The division counts the gap as part of the card before it: x = 193 gives column 0, but that
  // card ends at 189, so the result is -1.
  return cardRect(index).contains(at) ? index : -1;
}

int VoiceCardRun::focusedCard() const { return hasFocus() && count() > 0 ? _current : -1; }

int VoiceCardRun::heightForWidth(int width) const {
  if (_voices.isEmpty()) return 0;
  // Rounds up to whole lines: 7 cards at 3 per line give 9 / 3 = 3 lines, so 3 * 58 + 2 * 8 = 190
  // px.
  const int lines = (count() + perLine(width) - 1) / perLine(width);
  return lines * VoiceCard::kHeight + (lines - 1) * kVoiceRunGap;
}

QSize VoiceCardRun::sizeHint() const {
  // One line when there is room for it.
  const int w = cardWidth(width());
  return {count() * w + std::max(0, count() - 1) * kVoiceRunGap, VoiceCard::kHeight};
}

// A minimum width of 0 lets the run shrink freely; the cards then wrap and fitHeight raises the
// minimum height.
QSize VoiceCardRun::minimumSizeHint() const { return {0, VoiceCard::kHeight}; }

void VoiceCardRun::fitHeight() {
  const int needed = heightForWidth(width());
  // A new minimum height can cause another resize, which calls this again; skipping an equal value
  // ends that cycle.
  if (needed > 0 && needed != minimumHeight()) setMinimumHeight(needed);
}

void VoiceCardRun::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  fitHeight();
}

void VoiceCardRun::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  const VoiceCardFonts fonts = voiceCardFonts(_theme);
  const int focused = focusedCard();
  for (int i = 0; i < count(); ++i) {
    const QRect card = cardRect(i);
    // Cards outside the exposed area are skipped, so scrolling a long run paints only what comes
    // into view.
    if (!card.intersects(event->rect())) continue;
    paintVoiceCard(p, _theme, fonts, card, _voices.at(i), _playIcon,
                   {.selected = i == _chosen, .unlocked = _unlocked, .focused = i == focused});
  }
}

void VoiceCardRun::tap(int index) {
  if (index >= 0 && index < count()) _onTap(_voices.at(index));
}

void VoiceCardRun::play(int index) {
  if (_unlocked && index >= 0 && index < count()) _onPlay(_voices.at(index));  // off while locked
}

void VoiceCardRun::mousePressEvent(QMouseEvent* event) {
  // Any other button resets the pressed card, so the release that follows does nothing.
  _pressed = event->button() == Qt::LeftButton ? cardAt(event->position().toPoint()) : -1;
  QWidget::mousePressEvent(event);
}

void VoiceCardRun::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  // The press is cleared whatever happens next. Releasing on another card or in a gap cancels the
  // click.
  const int pressed = std::exchange(_pressed, -1);
  if (event->button() != Qt::LeftButton || pressed < 0 || cardAt(at) != pressed) return;
  if (voiceCardPlayRect(cardRect(pressed)).contains(at)) {
    play(pressed);  // a locked card's play button does nothing
    return;
  }
  tap(pressed);
}

void VoiceCardRun::mouseMoveEvent(QMouseEvent* event) {
  const bool overCard = cardAt(event->position().toPoint()) >= 0;
  // The cursor is touched only when it has to change, not on each mouse move.
  if (overCard != (cursor().shape() == Qt::PointingHandCursor)) {
    if (overCard)
      setCursor(Qt::PointingHandCursor);
    else
      unsetCursor();
  }
  QWidget::mouseMoveEvent(event);
}

void VoiceCardRun::leaveEvent(QEvent* event) {
  unsetCursor();
  QWidget::leaveEvent(event);
}

bool VoiceCardRun::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const int index = cardAt(help->pos());
    const QRect play = voiceCardPlayRect(cardRect(index));
    // The index must be tested too: for -1 cardRect is empty, yet voiceCardPlayRect still returns
    // a 32 by 32 rectangle. Passing the button's rectangle to showText makes the tip vanish once
    // the pointer leaves it.
    if (index >= 0 && play.contains(help->pos()))
      QToolTip::showText(help->globalPos(), VoiceCard(this, index).playTip(), this, play);
    else
      QToolTip::hideText();
    return true;
  }
  return QWidget::event(event);
}

void VoiceCardRun::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    tap(_current);
    return;
  }
  // While locked, P is passed on to the base class, so a parent widget may still use it.
  if (event->key() == Qt::Key_P && _unlocked) {
    play(_current);
    return;
  }
  QWidget::keyPressEvent(event);
}

void VoiceCardRun::focusInEvent(QFocusEvent* event) {
  // Tab enters at the first card, Shift+Tab at the last.
  if (event->reason() == Qt::TabFocusReason)
    _current = 0;
  else if (event->reason() == Qt::BacktabFocusReason)
    _current = count() - 1;
  // Focus that comes by other means keeps the previous card. With an empty run, the upper bound is
  // held at 0 so that clamp gets a valid range.
  _current = std::clamp(_current, 0, std::max(0, count() - 1));
  QWidget::focusInEvent(event);
  update(cardRect(_current));
  tellFocus();
}

void VoiceCardRun::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  // Repaints the card without its focus ring, since focusedCard() is -1 once focus is gone.
  update(cardRect(_current));
}

bool VoiceCardRun::focusNextPrevChild(bool next) {
  // Tab walks the cards one by one before it leaves the run.
  const int to = _current + (next ? 1 : -1);
  // Returning true keeps the focus in this widget. With 3 cards, Tab on card 2 gives 3, which is
  // out of range, so the base class moves on to the next widget.
  if (hasFocus() && to >= 0 && to < count()) {
    setCurrent(to);
    return true;
  }
  return QWidget::focusNextPrevChild(next);
}

void VoiceCardRun::setCurrent(int index) {
  // Both the old and the new card are repainted, so the ring disappears from one and appears on
  // the other.
  update(cardRect(_current));
  _current = index;
  update(cardRect(_current));
  tellFocus();
}

void VoiceCardRun::tellFocus() {
  if (!QAccessible::isActive() || !hasFocus()) return;
  QAccessibleEvent focus(this, QAccessible::Focus);
  // Qt reports focus for the whole widget, so the event names the child to make a screen reader
  // announce the card itself.
  focus.setChild(_current);
  QAccessible::updateAccessibility(&focus);
}

}  // namespace mp
