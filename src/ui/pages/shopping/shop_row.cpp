/*
 * Draws the two kinds of line that show shopping items and their aisles, and turns mouse input on
 * an item into requests to the page. `setItem` and `setAisle` refill an existing widget, so a line
 * can be kept while its data changes. A row passes on its current id and never changes an item
 * itself. Press, timer and release share `_held`, which decides whether a gesture was a tap or a
 * long press.
 */
#include "ui/pages/shopping/shop_row.h"

#include "core/shopping/shop_categories.h"
#include "ui/kit/check_circle.h"
#include "ui/kit/clamped_text.h"
#include "ui/kit/elided_label.h"
#include "ui/kit/pill.h"
#include "ui/kit/quiet_set.h"
#include "ui/kit/reminder_tile.h"
#include "ui/pages/shopping/shop_category_look.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace mp {

// The theme is kept by reference and must outlive the row. The callbacks read `_id` when they run,
// so they act for the item set last; before the first `setItem` that id is empty.
ShopRow::ShopRow(const Theme& theme, ShopRowActions actions, QWidget* parent)
    : QWidget(parent), _theme(theme), _actions(std::move(actions)) {
  setCursor(Qt::PointingHandCursor);
  // Makes the widget repaint when the pointer enters or leaves, which the hover background in
  // `paintEvent` relies on.
  setAttribute(Qt::WA_Hover);
  _line = new QHBoxLayout(this);
  _line->setContentsMargins(10, 8, 4, 8);
  _line->setSpacing(12);
  _tick = new CheckCircle(false, 0, [this] {
    if (_actions.tick) _actions.tick(_id);
  }, 24, {}, this);
  _tick->setObjectName(QStringLiteral("shop.tick"));
  _line->addWidget(_tick, 0, Qt::AlignVCenter);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(1);
  _name = new ClampedText(2, this);
  _name->setObjectName(QStringLiteral("shop.name"));
  _name->setFont(themeFont(theme, 15.5, 600));
  _note = new ElidedLabel(QString(), this);
  _note->setObjectName(QStringLiteral("shop.note"));
  _note->setFont(themeFont(theme, 12.5, 400));
  _note->setColor(qcolor(theme.colors.muted));
  texts->addWidget(_name);
  texts->addWidget(_note);
  _line->addLayout(texts, 1);
  // A one-line name sits level with the tick circle.
  _line->setAlignment(texts, Qt::AlignVCenter);
  _change = new QToolButton(this);
  _change->setObjectName(QStringLiteral("shop.change"));
  _change->setToolTip(QStringLiteral("Change"));
  _change->setAutoRaise(true);
  _change->setIcon(materialIcon(QStringLiteral("more_horiz"), qcolor(theme.colors.muted), 20));
  connect(_change, &QToolButton::clicked, this, [this] { change(); });
  _line->addWidget(_change, 0, Qt::AlignVCenter);
}

// The parts are joined with a control character, so a name "ab" with amount "c" differs from a
// name "a" with amount "bc". A new field that the row displays has to be added to this text, or
// its changes would not be drawn.
void ShopRow::setItem(const ShopItem& item) {
  // Everything a row shows, so an unchanged item costs nothing.
  const QString shown = item.name + QChar(1) + item.qty + QChar(1) + item.cat + QChar(1) + item.note +
                        QChar(1) + QChar(item.done ? u'1' : u'0');
  // Set before the early return because the id is not part of the comparison: another item with
  // the same texts must still get its own taps.
  _id = item.id;
  if (shown == _shown) return;
  _shown = shown;
  const Argb color = shopCatColor(item.cat);
  _tick->setColor(item.done ? kShopDoneColor : color);
  _tick->setDone(item.done);
  _name->setText(item.name);
  _name->setStrikeOut(item.done);
  _name->setColor(qcolor(item.done ? _theme.colors.muted : _theme.colors.text));
  _note->setText(item.note);
  _note->setVisible(!item.note.isEmpty());
  // A pill's colour is fixed when made.
  delete _amount;
  // Cleared at once, since an item without an amount makes no new pill and the next call would
  // otherwise delete the old one twice.
  _amount = nullptr;
  if (const QString amount = shopAmountText(item.qty); !amount.isEmpty()) {
    // The aisle colours are light: on a light page the amount's text takes a darker shade of it.
    const Argb ink = _theme.dark() ? color : mix(color, 0xFF000000u, 0.35);
    _amount = new Pill(_theme, amount, item.done ? _theme.colors.muted : ink, false, 12.5, this);
    _amount->setObjectName(QStringLiteral("shop.amount"));
    // Inserting at the button's index puts the pill between the texts and the button, however
    // often it is remade.
    _line->insertWidget(_line->indexOf(_change), _amount, 0, Qt::AlignVCenter);
  }
  setAccessibleName(item.name);
  // A longer name or a note that appears changes the height, so the layout around the row has to
  // ask again.
  updateGeometry();
}

// The height depends on the width because a name may wrap to a second line.
int ShopRow::heightForWidth(int width) const { return _line->totalHeightForWidth(width); }

QSize ShopRow::sizeHint() const { return _line->totalSizeHint(); }

void ShopRow::change() {
  if (_actions.change) _actions.change(_id);
}

// A left press starts the long press timer. If it runs out while the button is down, the row asks
// for the change at once, without waiting for the release.
void ShopRow::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  _held = false;
  _hold.start(ReminderTile::kLongPress, [this] {
    // Marked before `change` is called, so the release that follows is not taken for a tap as
    // well.
    _held = true;
    change();
  });
  event->accept();
}

// Stopping the timer first keeps a short tap from turning into a long press later. The tick is
// asked for only if the long press has not fired and the pointer is still inside the row, so
// dragging off it cancels the tap.
void ShopRow::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
  _hold.stop();
  if (!_held && rect().contains(event->position().toPoint()) && _actions.tick) _actions.tick(_id);
  event->accept();
}

void ShopRow::contextMenuEvent(QContextMenuEvent* event) {
  change();
  event->accept();
}

// Paints nothing but a faint rounded background under the pointer; the contents are child widgets
// that draw themselves.
void ShopRow::paintEvent(QPaintEvent*) {
  if (!underMouse()) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(qcolor(withOpacity(_theme.colors.text, 0.04)));
  p.drawRoundedRect(QRectF(rect()), 12, 12);
}

AisleHeader::AisleHeader(const Theme& theme, QWidget* parent) : QWidget(parent), _theme(theme) {
  auto* line = new QHBoxLayout(this);
  line->setContentsMargins(12, 14, 14, 4);
  line->setSpacing(8);
  _icon = new QLabel(this);
  _label = new ElidedLabel(QString(), this);
  QFont caption = themeFont(theme, 11.5, 700);
  caption.setLetterSpacing(QFont::AbsoluteSpacing, 0.9);
  _label->setFont(caption);
  _label->setColor(qcolor(theme.colors.muted));
  _count = new QLabel(this);
  _count->setFont(themeFont(theme, 12, 600));
  _count->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(theme.colors.muted)));
  line->addWidget(_icon);
  line->addWidget(_label, 1);
  line->addWidget(_count);
}

// Sets all three parts on every call, so a heading can be refilled when its count changes.
void AisleHeader::setAisle(const QString& cat, int count) {
  _icon->setPixmap(materialIcon(shopCatIcon(cat), qcolor(shopCatColor(cat)), 16).pixmap(16, 16));
  _label->setText(shopCategoryLabel(cat).toUpper());
  setPlainText(_count, QString::number(count));
}

}  // namespace mp
