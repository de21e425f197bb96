#include "ui/widget/inline_edit_frame_view.h"

#include "core/state/app_state.h"
#include "core/time/clock.h"
#include "ui/kit/flow_layout.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace mp {

InlineEditFrame::InlineEditFrame(const ViewContext& ctx, InlineEditorActions actions, QWidget* parent)
    : QFrame(parent), _ctx(ctx), _actions(std::move(actions)) {
  _column = new QVBoxLayout(this);
  _column->setContentsMargins(10, 6, 6, 6);
  _column->setSpacing(6);
}

InlineEditFrame::~InlineEditFrame() {
  if (_filtering) qApp->removeEventFilter(this);
}

bool InlineEditFrame::closeOnce() {
  if (_closed) return false;
  _closed = true;
  return true;
}

void InlineEditFrame::leaveBy(const std::function<void()>& action) {
  if (!closeOnce()) return;
  const std::function<void()>& run = action ? action : _actions.close;
  if (run) run();
}

void InlineEditFrame::cancel() { leaveBy(_actions.close); }

QCoro::Task<> InlineEditFrame::pickDay(QDate initial, std::function<void(const QDate&)> apply) {
  if (!_ctx.presenter || _picking) co_return;
  QPointer<InlineEditFrame> self(this);
  _picking = true;
  auto asked = _ctx.presenter->pickDate(this, initial, inlinePickBounds(now()));
  const std::optional<QDate> day = co_await std::move(asked);
  if (!self) co_return;
  _picking = false;
  if (!day || _closed) co_return;
  apply(*day);
  if (_firstFocus) _firstFocus->setFocus(Qt::OtherFocusReason);
}

QCoro::Task<> InlineEditFrame::pickClock(QTime initial, std::function<void(const QTime&)> apply) {
  if (!_ctx.presenter || _picking) co_return;
  QPointer<InlineEditFrame> self(this);
  _picking = true;
  auto asked = _ctx.presenter->pickTime(this, initial, _ctx.state->settings().use24h);
  const std::optional<QTime> time = co_await std::move(asked);
  if (!self) co_return;
  _picking = false;
  if (!time || _closed) co_return;
  apply(*time);
  if (_firstFocus) _firstFocus->setFocus(Qt::OtherFocusReason);
}

QLineEdit* InlineEditFrame::field(const QString& name, const QString& hint, double size, int weight) {
  auto* edit = new QLineEdit;
  edit->setObjectName(name);
  edit->setPlaceholderText(hint);
  edit->setAccessibleName(hint);
  edit->setFont(themeFont(*_ctx.theme, size, weight));
  edit->setFrame(false);
  edit->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; padding: 2px 0; }"));
  return edit;
}

QToolButton* InlineEditFrame::saveButton(const QString& tooltip) {
  auto* save = new QToolButton;
  save->setObjectName(QStringLiteral("inlineSave"));
  save->setAutoRaise(true);
  save->setIcon(materialIcon(QStringLiteral("check"), qcolor(_ctx.theme->colors.primary), 20));
  save->setIconSize(QSize(20, 20));
  save->setToolTip(tooltip);
  save->setAccessibleName(QStringLiteral("Save"));
  connect(save, &QToolButton::clicked, this, [this] { this->save(); });
  return save;
}

QPushButton* InlineEditFrame::smallButton(const QString& name, const QString& label, const QString& icon,
                                          std::optional<Argb> color) {
  const Theme& t = *_ctx.theme;
  const Argb tint = color.value_or(t.colors.primary);
  auto* button = new QPushButton(label);
  button->setObjectName(name);
  button->setProperty("kind", QStringLiteral("text"));
  button->setIcon(materialIcon(icon, qcolor(tint), 16));
  button->setIconSize(QSize(16, 16));
  button->setFont(themeFont(t, 12, 600));
  button->setStyleSheet(QStringLiteral("QPushButton { padding: 3px 8px; color: %1; }").arg(cssColor(tint)));
  return button;
}

QWidget* InlineEditFrame::actionRow(const QList<QWidget*>& buttons) {
  auto* box = new QWidget;
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(2);
  for (QWidget* b : buttons) row->addWidget(b);
  row->addStretch(1);
  auto* open = new QToolButton;
  open->setObjectName(QStringLiteral("inlineOpen"));
  open->setAutoRaise(true);
  open->setIcon(materialIcon(QStringLiteral("open_in_new"), qcolor(_ctx.theme->colors.muted), 18));
  open->setIconSize(QSize(18, 18));
  open->setToolTip(kInlineOpenTooltip);
  open->setAccessibleName(QStringLiteral("Open in the app"));
  connect(open, &QToolButton::clicked, this, [this] { leaveBy(_actions.open); });
  row->addWidget(open);
  return box;
}

bool InlineEditFrame::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if ((type != QEvent::MouseButtonPress && type != QEvent::KeyPress) || _closed || !watched->isWidgetType())
    return false;
  auto* target = static_cast<QWidget*>(watched);
  const bool inside = target == this || isAncestorOf(target);
  if (type == QEvent::MouseButtonPress) {
    // A press in a popup (a field's own context menu) is not one outside. A
    // press nobody takes travels up to the parents and passes here again,
    // when closing twice is no longer possible.
    if (!inside && !busy() && target->window()->windowType() != Qt::Popup) save();
    return false;
  }
  if (inside) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
      cancel();
      return true;
    }
  }
  return false;
}

void InlineEditFrame::showEvent(QShowEvent* event) {
  QFrame::showEvent(event);
  if (!_filtering) {
    qApp->installEventFilter(this);
    _filtering = true;
  }
  if (_focused) return;
  _focused = true;
  // After the first frame, and only while still shown.
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (_firstFocus && isVisible() && !_closed) _firstFocus->setFocus(Qt::OtherFocusReason);
      },
      Qt::QueuedConnection);
}

void InlineEditFrame::hideEvent(QHideEvent* event) {
  QFrame::hideEvent(event);
  if (_filtering) {
    qApp->removeEventFilter(this);
    _filtering = false;
  }
}

void InlineEditFrame::paintEvent(QPaintEvent*) {
  const Theme& t = *_ctx.theme;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath frame;
  frame.addRoundedRect(QRectF(rect()).adjusted(0.7, 0.7, -0.7, -0.7), 12, 12);
  p.fillPath(frame, qcolor(t.colors.surface));
  p.setPen(QPen(qcolor(t.colors.primary), 1.4));
  p.drawPath(frame);
}

InlineChipRow::InlineChipRow(const Theme& theme, std::function<void(const QString&)> tapped, QWidget* parent)
    : QWidget(parent), _theme(&theme), _tapped(std::move(tapped)), _flow(new FlowLayout(this, 6, 6)) {
  _flow->setContentsMargins(0, 0, 0, 0);
}

void InlineChipRow::setChips(const QList<InlineEditChip>& chips) {
  if (chips == _shown) return;
  const ThemeColors& c = _theme->colors;
  // Rebuilt in order; the buttons are kept by key.
  QHash<QString, QPushButton*> kept;
  while (_flow->count() > 0) delete _flow->takeAt(0);
  for (const InlineEditChip& chip : chips) {
    QPushButton* b = _byKey.take(chip.key);
    if (!b) {
      b = new QPushButton(this);
      b->setObjectName(chip.key);
      b->setCursor(Qt::PointingHandCursor);
      b->setFocusPolicy(Qt::TabFocus);
      b->setFont(themeFont(*_theme, 11.5, 500));
      connect(b, &QPushButton::clicked, this, [this, key = chip.key] {
        if (_tapped) _tapped(key);
      });
    }
    const Argb ink = chip.selected ? c.primary : c.text;
    b->setText(chip.label);
    b->setIcon(chip.icon.isEmpty() ? QIcon() : materialIcon(chip.icon, qcolor(chip.selected ? c.primary : c.muted), 13));
    b->setIconSize(QSize(13, 13));
    b->setProperty("selected", chip.selected);
    b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3; border-radius: 10px;"
                                    " padding: 3px 9px; min-height: 0; }")
                         .arg(cssColor(chip.selected ? withOpacity(c.primary, 0.18) : c.fill), cssColor(ink),
                              cssColor(chip.selected ? withOpacity(c.primary, 0.35) : c.hairline)));
    _flow->addWidget(b);
    b->show();
    kept.insert(chip.key, b);
  }
  if (_tabAfter) {
    QWidget* previous = _tabAfter;
    for (const InlineEditChip& chip : chips) {
      QWidget::setTabOrder(previous, kept.value(chip.key));
      previous = kept.value(chip.key);
    }
  }
  for (QPushButton* gone : std::as_const(_byKey)) gone->deleteLater();
  _byKey = std::move(kept);
  _shown = chips;
  updateGeometry();
}

}  // namespace mp
