/*
 * Shows the first active alert as a card in a painted frame, under a title row that drags the
 * window. The constructor builds the fixed widgets once and leaves the frame hidden; refresh()
 * then takes a new snapshot from the app state and updates, replaces or removes the card. Both
 * size hints read that same snapshot, so they fall to zero as soon as a refresh finds no alert.
 */
#include "ui/widget/alert_window_view.h"

#include "core/ports/desktop_steps.h"
#include "core/state/app_state.h"
#include "ui/kit/alert_card.h"
#include "ui/kit/drag_to_move.h"
#include "ui/kit/watch_state.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace mp {

namespace {

constexpr double kRadius = 16;

// The card behind the window's content: near-black in the dark theme, white in the light one.
class AlertWindowFrame final : public QWidget {
 public:
  // The translucent background leaves the corners outside the rounded card unpainted, so whatever
  // lies behind the window shows there.
  explicit AlertWindowFrame(const Theme& theme) : _theme(theme) { setAttribute(Qt::WA_TranslucentBackground); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    // Half a pixel inwards on each side puts the 1 px outline on whole pixels and keeps it sharp:
    // a frame 300 px wide is outlined from 0.5 to 299.5.
    card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    p.fillPath(card, qcolor(_theme.dark() ? _theme.colors.background : _theme.colors.surface));
    p.setPen(QPen(qcolor(_theme.colors.hairline), 1));
    p.drawPath(card);
  }

 private:
  const Theme& _theme;
};

}  // namespace

AlertWindowView::AlertWindowView(const ViewContext& ctx, QWidget* parent) : ReactiveView(parent), _ctx(ctx) {
  setAttribute(Qt::WA_TranslucentBackground);
  setObjectName(QStringLiteral("alertWindow"));
  const Theme& t = *ctx.theme;
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  _frame = new AlertWindowFrame(t);
  outer->addWidget(_frame);
  auto* column = new QVBoxLayout(_frame);
  column->setContentsMargins(12, 8, 12, 12);
  column->setSpacing(6);

  auto* title = new QWidget;
  auto* row = new QHBoxLayout(title);
  row->setContentsMargins(2, 0, 0, 0);
  row->setSpacing(6);
  auto* bell = new QLabel;
  bell->setPixmap(materialIcon(QStringLiteral("notifications_active"), qcolor(t.colors.primary), 16).pixmap(16, 16));
  row->addWidget(bell);
  auto* name = new QLabel(QStringLiteral("Mirel Pindle"));
  name->setObjectName(QStringLiteral("alertWindowTitle"));
  name->setFont(themeFont(t, 12, 600));
  name->setStyleSheet(QStringLiteral("color:%1;").arg(cssColor(t.colors.muted)));
  row->addWidget(name);
  row->addStretch(1);
  _count = new QLabel;
  _count->setObjectName(QStringLiteral("alertWindowCount"));
  _count->setFont(themeFont(t, 12, 600));
  _count->setStyleSheet(QStringLiteral("color:%1;").arg(cssColor(t.colors.muted)));
  row->addWidget(_count);
  _dismissAll = new QPushButton(QStringLiteral("Dismiss all"));
  _dismissAll->setObjectName(QStringLiteral("alertWindowDismissAll"));
  _dismissAll->setProperty("kind", QStringLiteral("text"));
  _dismissAll->setStyleSheet(QStringLiteral("QPushButton { padding: 2px 8px; }"));
  connect(_dismissAll, &QPushButton::clicked, this, [this] { _ctx.state->dismissAll(); });
  row->addWidget(_dismissAll);
  auto* handle = new DragToMove(title);
  handle->setObjectName(QStringLiteral("alertWindowHandle"));
  column->addWidget(handle);

  // The card centred in the rest, scrolling when the window is smaller than it.
  _scroll = new QScrollArea;
  _scroll->setFrameShape(QFrame::NoFrame);
  _scroll->setWidgetResizable(true);
  _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _scroll->setStyleSheet(QStringLiteral(
      "QScrollArea, QScrollArea > QWidget, QScrollArea > QWidget > QWidget { background: transparent; }"));
  auto* body = new QWidget;
  _cardBox = new QVBoxLayout(body);
  _cardBox->setContentsMargins(0, 0, 0, 0);
  // Equal stretches above and below centre the card. refresh() inserts it at index 1, between the
  // two, so their number and order matter.
  _cardBox->addStretch(1);
  _cardBox->addStretch(1);
  _scroll->setWidget(body);
  column->addWidget(_scroll, 1);

  _frame->hide();
  watchAppState(this, *ctx.state);
}

QSize AlertWindowView::sizeHint() const { return _snapshot.empty() ? QSize(0, 0) : ReactiveView::sizeHint(); }

QSize AlertWindowView::minimumSizeHint() const {
  return _snapshot.empty() ? QSize(0, 0) : ReactiveView::minimumSizeHint();
}

// The snapshot is replaced first because the size hints depend on it, and updateGeometry() comes
// last on both paths so that the layout asks for those hints again.
void AlertWindowView::refresh() {
  _snapshot = alertWindowSnapshot(_ctx.state->active());
  if (_snapshot.empty()) {
    // The card is held by a QPointer, so deleting it also clears the pointer, and the next alert
    // takes the branch that builds a new card.
    delete _card;
    _cardKey.clear();
    _frame->hide();
    updateGeometry();
    return;
  }
  _count->setText(_snapshot.countText);
  _count->setVisible(!_snapshot.countText.isEmpty());
  _dismissAll->setVisible(_snapshot.count >= 2);
  // The same key at the same size keeps its card and only swaps the alert in it. A different alert
  // coming first, or the same one changing between large and small, needs a new card.
  if (_card && _cardKey == _snapshot.first->alert.key && _cardLarge == _snapshot.large) {
    _card->setAlert(_snapshot.first);
  } else {
    delete _card;
    // The card's title opens the main window.
    const QPointer<DesktopSteps> desktop = _ctx.services.desktop;
    // The click handler holds a guarded pointer by value, so a click after the desktop object is
    // gone does nothing.
    _card = new AlertCard(_ctx, _snapshot.first, _snapshot.large, [desktop] {
      if (desktop) desktop->enterApp();
    });
    _cardKey = _snapshot.first->alert.key;
    _cardLarge = _snapshot.large;
    _cardBox->insertWidget(1, _card);
  }
  _frame->show();
  updateGeometry();
}

}  // namespace mp
