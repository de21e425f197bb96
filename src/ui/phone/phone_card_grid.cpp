/*
 * Lays phone cards out in rows without a QLayout: the grid owns the cards as child widgets and
 * sets their geometry itself. setCards() matches entries to existing cards by item id, then
 * arrange() places them; the same arrange() with `apply` off only measures, which is how
 * heightForWidth() answers. Whatever can change the outcome (new cards, a new column rule, a
 * resize, a card's layout request) ends in arrange() at the current width.
 */
#include "ui/phone/phone_card_grid.h"

#include "ui/phone/phone_card.h"

#include <QEvent>

#include <algorithm>

namespace mp {

// The policy must announce height-for-width, or a parent layout would not ask heightForWidth() and
// the rows could be given the wrong height.
PhoneCardGrid::PhoneCardGrid(const ViewContext& ctx, QWidget* parent) : QWidget(parent), _ctx(ctx) {
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

void PhoneCardGrid::setColumnRule(std::function<int(int)> columnsAt, int inset) {
  _columnsAt = std::move(columnsAt);
  _inset = inset;
  // updateGeometry() tells the parent layout about a new height; arrange() is still called because
  // no resize event follows when the size stays the same.
  updateGeometry();
  arrange(width(), true);
}

// At least 1, also without a rule: arrange() divides by this number and steps its row loop by it,
// so 0 would never end.
int PhoneCardGrid::columnsAt(int width) const { return std::max(1, _columnsAt ? _columnsAt(width) : 1); }

void PhoneCardGrid::setCards(const QList<PhoneCardEntry>& cards, double scale, std::function<void(qsizetype)> onOpen) {
  QHash<QString, QPointer<PhoneCard>> kept;
  QList<QPointer<PhoneCard>> order;
  for (qsizetype i = 0; i < cards.size(); ++i) {
    const PhoneCardEntry& entry = cards[i];
    // Taking each reused card out of `_byId` leaves there just the cards that the new list no
    // longer has; the loop below removes those.
    QPointer<PhoneCard> card = _byId.take(entry.item->id);
    if (!card) {
      card = new PhoneCard(_ctx, this);
      card->setObjectName(QStringLiteral("phoneCard-") + entry.item->id);
      card->show();
    }
    std::function<void()> open;
    // The index is the position in this list. It stays right after a reorder because every refresh
    // hands each card a new callback.
    if (onOpen) open = [onOpen, i] { onOpen(i); };
    card->setCard(entry.item, entry.big, scale, std::move(open));
    kept.insert(entry.item->id, card);
    order.append(card);
  }
  for (const QPointer<PhoneCard>& gone : std::as_const(_byId)) {
    if (!gone) continue;
    // Later: the card's own button may be what led here.
    gone->hide();
    gone->deleteLater();
  }
  _byId = std::move(kept);
  _order = std::move(order);
  updateGeometry();
  arrange(width(), true);
}

PhoneCard* PhoneCardGrid::card(const QString& itemId) const { return _byId.value(itemId); }

QList<PhoneCard*> PhoneCardGrid::cards() const {
  QList<PhoneCard*> out;
  for (const QPointer<PhoneCard>& c : _order)
    if (c) out.append(c);
  return out;
}

QSize PhoneCardGrid::sizeHint() const { return {320, heightForWidth(320)}; }
QSize PhoneCardGrid::minimumSizeHint() const { return {0, 0}; }

void PhoneCardGrid::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  arrange(width(), true);
}

bool PhoneCardGrid::event(QEvent* event) {
  // A card's text or picture changed its height.
  if (event->type() == QEvent::LayoutRequest) {
    updateGeometry();
    arrange(width(), true);
  }
  return QWidget::event(event);
}

int PhoneCardGrid::arrange(int width, bool apply) const {
  if (_order.isEmpty() || width <= 0) return 0;
  const int columns = columnsAt(width);
  const double slot = double(width) / columns;
  // With width 700, 3 columns and inset 6, a slot is 233.33 and a card 233 - 12 = 221 wide. The
  // cards start at x = 6, 239 and 472: the slot stays a double so that rounding does not add up
  // along the row.
  const int cardWidth = std::max(1, int(slot) - 2 * _inset);
  int y = 0;
  for (qsizetype start = 0; start < _order.size(); start += columns) {
    const qsizetype end = std::min<qsizetype>(start + columns, _order.size());
    int rowHeight = 0;
    // A card deleted elsewhere reads as null here; its slot stays empty until the next setCards().
    for (qsizetype i = start; i < end; ++i)
      if (_order[i]) rowHeight = std::max(rowHeight, _order[i]->heightForWidth(cardWidth));
    if (apply) {
      for (qsizetype i = start; i < end; ++i)
        if (_order[i])
          _order[i]->setGeometry(int((i - start) * slot) + _inset, y + _inset, cardWidth, rowHeight);
    }
    y += rowHeight + 2 * _inset;
  }
  return y;
}

}  // namespace mp
