/*
 * Shows one phone item as a card that can be refilled: the constructor builds all the parts, and
 * setCard() chooses which of them show and what they read, from a PhoneCardSnapshot. Fonts and
 * margins depend on the scale and are set apart, in applySizes(). A left press starts a timer: if
 * it fires first the menu opens, and if the release comes first the item opens. A context menu
 * event opens the same menu at its own point.
 */
#include "ui/phone/phone_card.h"

#include "core/async/spawn.h"
#include "core/phone/phone_hub.h"
#include "core/phone/phone_item_actions.h"
#include "core/state/app_state.h"
#include "ui/kit/clamped_text.h"
#include "ui/kit/copy_codes.h"
#include "ui/kit/elided_label.h"
#include "ui/pages/phone/phone_viewer.h"
#include "ui/phone/phone_item_menu.h"
#include "ui/phone/phone_picture.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme.h"
#include "ui/theme/theme_style.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

namespace mp {

PhoneCard::PhoneCard(const ViewContext& ctx, QWidget* parent) : QWidget(parent), _ctx(ctx) {
  const Theme& t = *_ctx.theme;
  setCursor(Qt::PointingHandCursor);
  // Makes Qt repaint the card when the pointer enters or leaves; paintEvent() needs that for its
  // hover fill.
  setAttribute(Qt::WA_Hover);
  // Never squeezed below its texts by a column short of room.
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
  // The body text wraps, so the height depends on the width; the flag makes the parent layout ask
  // heightForWidth().
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  _bigPicture = new PhonePicture(this);
  _bigPicture->setObjectName(QStringLiteral("phoneCard.picture"));
  _bigPicture->setAspect(9.0 / 16.0);
  _bigPicture->hide();
  column->addWidget(_bigPicture);

  _row = new QHBoxLayout;
  column->addLayout(_row);
  // A card stretched to its row's height keeps its texts at the top.
  column->addStretch(1);
  _lead = new PhonePicture(this);
  _lead->setObjectName(QStringLiteral("phoneCard.lead"));
  _lead->hide();
  _row->addWidget(_lead, 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  _row->addLayout(texts, 1);

  auto* header = new QHBoxLayout;
  header->setSpacing(5);
  _icon = new QLabel(this);
  header->addWidget(_icon, 0, Qt::AlignVCenter);
  _header = new ElidedLabel(QString(), this);
  _header->setObjectName(QStringLiteral("phoneCard.header"));
  _header->setColor(qcolor(t.colors.muted));
  header->addWidget(_header, 1);
  _dismiss = new QToolButton(this);
  _dismiss->setObjectName(QStringLiteral("phoneCard.dismiss"));
  _dismiss->setToolTip(QStringLiteral("Dismiss"));
  _dismiss->setAutoRaise(true);
  _dismiss->setCursor(Qt::PointingHandCursor);
  connect(_dismiss, &QToolButton::clicked, this, [this] {
    if (!_item || !_ctx.services.phoneHub) return;
    // The card goes with the item: keep it alive past the hub's notification.
    const PhoneItemPtr item = _item;
    dismissPhoneItem(item, *_ctx.services.phoneHub, _ctx.services.phoneCloud, &_ctx.state->settings());
  });
  header->addWidget(_dismiss, 0, Qt::AlignVCenter);
  texts->addLayout(header);

  _title = new ElidedLabel(QString(), this);
  _title->setObjectName(QStringLiteral("phoneCard.title"));
  _title->setColor(qcolor(t.colors.text));
  texts->addWidget(_title);
  _body = new ClampedText(2, this);
  _body->setObjectName(QStringLiteral("phoneCard.body"));
  _body->setColor(qcolor(t.colors.muted));
  texts->addWidget(_body);
  _codes = new CopyCodes(t, _ctx.services.clipboard, false, true, this);
  texts->addWidget(_codes);
}

// The picture widget of the current layout, or null for a layout without one. The thumbnail and
// the icon share _lead, which setCard() resizes and reshapes for each.
PhonePicture* PhoneCard::picture() const {
  if (_snapshot.layout == PhoneCardLayout::big) return _bigPicture;
  if (_snapshot.layout == PhoneCardLayout::thumbnail || _snapshot.layout == PhoneCardLayout::icon) return _lead;
  return nullptr;
}

void PhoneCard::setCard(PhoneItemPtr item, bool big, double scale, std::function<void()> onOpen) {
  // Stored before the early return below, so a new handler counts even when the card looks the
  // same.
  _onOpen = std::move(onOpen);
  const PhoneHub* hub = _ctx.services.phoneHub;
  const std::optional<QString> file = item && hub ? hub->imageFile(*item) : std::nullopt;
  // The snapshot learns only whether there is a picture, not which one, so two items with
  // different files can give equal snapshots.
  PhoneCardSnapshot s = phoneCardSnapshot(*item, big, file.has_value());
  // Compared before _scale is overwritten below.
  const bool rescaled = scale != _scale;
  _item = std::move(item);
  _big = big;
  _scale = scale;
  if (rescaled) applySizes();
  // A new scale goes on even with an equal snapshot, because the icon's pixmap and the lead
  // picture are sized further down.
  if (!rescaled && s == _snapshot) {
    // The same look; the file may still differ.
    if (PhonePicture* p = picture()) p->setFile(file, s.decodeWidth);
    return;
  }
  const Theme& t = *_ctx.theme;
  const int iconPx = qRound(12 * scale);
  _icon->setPixmap(materialIcon(s.appIcon, qcolor(t.colors.primary), iconPx).pixmap(iconPx, iconPx));
  _header->setText(s.header);
  _title->setText(s.title);
  _body->setText(s.body);
  _body->setMaxLines(s.bodyLines);
  // A hidden label takes no spacing in the column, so a card without a body leaves no gap under
  // its title.
  _body->setVisible(!s.body.isEmpty());
  _codes->setText(s.codesText);

  const bool bigLayout = s.layout == PhoneCardLayout::big;
  _bigPicture->setVisible(bigLayout);
  const bool lead = s.layout == PhoneCardLayout::thumbnail || s.layout == PhoneCardLayout::icon;
  _lead->setVisible(lead);
  if (s.layout == PhoneCardLayout::thumbnail) {
    // At a scale of 1.25 the thumbnail is 90 by 53 pixels (52.5 rounded up), and the icon below is
    // 38 by 38.
    _lead->setFixedSize(qRound(72 * scale), qRound(42 * scale));
    _lead->setShape(PhonePicture::Shape::rounded, 7 * scale);
  } else if (s.layout == PhoneCardLayout::icon) {
    _lead->setFixedSize(qRound(30 * scale), qRound(30 * scale));
    _lead->setShape(PhonePicture::Shape::circle, 0);
  }
  // Has to be stored before picture() is called, as that chooses the widget by _snapshot.
  _snapshot = std::move(s);
  if (PhonePicture* p = picture()) p->setFile(file, _snapshot.decodeWidth);
}

// QWidget answers -1 when the layout's height does not depend on its width. The size policy
// promises an answer, so the size hint's height stands in.
int PhoneCard::heightForWidth(int width) const {
  const int h = QWidget::heightForWidth(width);
  return h >= 0 ? h : sizeHint().height();
}

void PhoneCard::applySizes() {
  const Theme& t = *_ctx.theme;
  const double s = _scale;
  _row->setContentsMargins(qRound(12 * s), qRound(10 * s), qRound(8 * s), qRound(10 * s));
  _row->setSpacing(qRound(9 * s));
  _header->setFont(themeFont(t, 11.5 * s, 500));
  _title->setFont(themeFont(t, 14 * s, 600));
  _body->setFont(themeFont(t, 13 * s, 400));
  // The button is the icon plus a scaled rim: 13 + 8 = 21 pixels at scale 1, and 20 + 12 = 32 at
  // scale 1.5.
  const int close = qRound(13 * s);
  _dismiss->setIcon(materialIcon(QStringLiteral("close"), qcolor(t.colors.muted), close));
  _dismiss->setIconSize(QSize(close, close));
  _dismiss->setFixedSize(close + qRound(8 * s), close + qRound(8 * s));
  _bigPicture->setShape(PhonePicture::Shape::topRounded, 10 * s);
}

void PhoneCard::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::EnabledChange) update();
}

void PhoneCard::paintEvent(QPaintEvent*) {
  const Theme& t = *_ctx.theme;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const double r = 10 * _scale;
  QPainterPath shape;
  // Drawn half a pixel inside the edge, so the outline, one pixel wide and centred on the path,
  // fills whole pixels and is not cut off by the widget's border.
  shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), r, r);
  QColor fill = qcolor(t.colors.surfaceHigh);
  // In QColor::lighter() a factor under 100 darkens: hovering brightens the card in a dark theme
  // and dims it slightly in a light one.
  if (underMouse()) fill = fill.lighter(t.brightness == Brightness::dark ? 112 : 97);
  p.fillPath(shape, fill);
  p.setPen(QPen(qcolor(t.colors.hairline), 1));
  p.drawPath(shape);
}

void PhoneCard::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  // True from the press until the release or the long press, whichever comes first. The long press
  // clears it, so letting go after the menu has opened is not taken for a tap as well.
  _pressHeld = true;
  _longPress.start(kLongPress, [this] {
    _pressHeld = false;
    openMenu(std::nullopt);
  });
  event->accept();
}

void PhoneCard::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
  // Stopped first, or the menu would still open after a short tap. A release outside the card
  // opens nothing, so a press can be called off by dragging away.
  _longPress.stop();
  const bool tap = _pressHeld && rect().contains(event->position().toPoint());
  _pressHeld = false;
  event->accept();
  if (tap) open();
}

void PhoneCard::contextMenuEvent(QContextMenuEvent* event) {
  event->accept();
  openMenu(event->globalPos());
}

// The handler given to setCard() takes precedence; without one, the viewer opens on the hub's
// recent items, starting at this card's.
void PhoneCard::open() {
  if (_onOpen) return _onOpen();
  PhoneHub* hub = _ctx.services.phoneHub;
  if (!hub) return;
  const QList<PhoneItemPtr> recent = hub->recent();
  // The card outlived its item and every other one: nothing to page through.
  if (recent.isEmpty()) return;
  // An item no longer in the list gives -1, which becomes 0: the viewer then starts at the first
  // one.
  const qsizetype at = std::max<qsizetype>(0, recent.indexOf(_item));
  spawn(openPhoneViewer(_ctx, this, recent, at), QStringLiteral("phone viewer"));
}

// A long press passes no point, and the menu gets the card as its anchor; a context menu event
// passes the place it came from.
void PhoneCard::openMenu(std::optional<QPoint> at) {
  if (!_item) return;
  spawn(showPhoneItemMenu(_ctx, this, _item, at, {}), QStringLiteral("phone item menu"));
}

}  // namespace mp
