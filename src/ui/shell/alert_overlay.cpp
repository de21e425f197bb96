/*
 * Keeps one alert card and one dismiss strip, each in a frame with a shadow, and sizes itself to
 * them. The card is made on the first alert and reused after that; each apply call sets content
 * and visibility first, then measures.
 */
#include "ui/shell/alert_overlay.h"

#include "ui/kit/alert_card.h"
#include "ui/theme/theme_style.h"

#include <QGraphicsDropShadowEffect>
#include <QVBoxLayout>

namespace mp {

namespace {
QFrame* raised(const Theme& theme, const QString& name, QWidget* parent) {
  auto* frame = new QFrame(parent);
  frame->setObjectName(name);
  // The card paints its own rounded face; the frame only lifts it with a shadow.
  frame->setStyleSheet(QStringLiteral("#%1 { background: transparent; }").arg(name));
  // The shadow follows what the frame's children paint, so the transparent frame gives it the
  // card's rounded outline.
  auto* shadow = new QGraphicsDropShadowEffect(frame);
  shadow->setBlurRadius(24);
  shadow->setOffset(0, 6);
  shadow->setColor(QColor(0, 0, 0, theme.dark() ? 150 : 60));
  frame->setGraphicsEffect(shadow);
  auto* box = new QVBoxLayout(frame);
  box->setContentsMargins(0, 0, 0, 0);
  return frame;
}
}  // namespace

AlertOverlay::AlertOverlay(const ViewContext& context, QWidget* parent) : QWidget(parent), _context(context) {
  setObjectName(QStringLiteral("alertOverlay"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(kShadowRoom);
  column->setSpacing(4);
  _cardFrame = raised(*context.theme, QStringLiteral("alertOverlayCard"), this);
  column->addWidget(_cardFrame);
  _stripFrame = raised(*context.theme, QStringLiteral("alertOverlayStrip"), this);
  _strip = new DismissAllAlerts(context, QMargins(14, 6, 8, 6), _stripFrame);
  _stripFrame->layout()->addWidget(_strip);
  column->addWidget(_stripFrame);
  hide();
}

void AlertOverlay::apply(ActiveAlertPtr alert, bool dismissAll, int width) {
  if (!alert) {
    hide();
    return;
  }
  if (!_card) {
    _card = new AlertCard(_context, alert, false, {}, _cardFrame);
    _cardFrame->layout()->addWidget(_card);
  } else {
    _card->setAlert(alert);
  }
  _stripFrame->setVisible(dismissAll);
  if (dismissAll) _strip->refresh();
  // The given width is the card's; the shadow room comes on top, so 380 becomes 20 + 380 + 20 =
  // 420.
  const int outer = width + kShadowRoom.left() + kShadowRoom.right();
  setFixedWidth(outer);
  // Brings the layout up to date with the new text and strip before its height is asked for.
  layout()->activate();
  const int height = layout()->heightForWidth(outer);
  // heightForWidth gives -1 when nothing in the layout depends on its width; the size hint then
  // decides.
  setFixedHeight(height > 0 ? height : sizeHint().height());
  show();
  raise();
}

}  // namespace mp
