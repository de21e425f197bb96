#pragma once

#include "ui/kit/view_context.h"
#include "ui/phone/phone_sections_snapshot.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace mp {

class PhoneCard;

// Phone cards in rows of equal slots: each slot width / columns wide, the card
// `inset` inside it on every side, the cards of a row as tall as the tallest.
// Cards are kept by item id, so a refresh moves and updates them in place.
class PhoneCardGrid final : public QWidget {
  Q_OBJECT

 public:
  explicit PhoneCardGrid(const ViewContext& ctx, QWidget* parent = nullptr);

  // `onOpen` with the card's index; none lets each card open the viewer itself.
  void setCards(const QList<PhoneCardEntry>& cards, double scale, std::function<void(qsizetype)> onOpen = {});
  // The number of columns at a width of the grid.
  void setColumnRule(std::function<int(int width)> columnsAt, int inset);
  int columnsAt(int width) const;
  PhoneCard* card(const QString& itemId) const;
  // In order.
  QList<PhoneCard*> cards() const;

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override { return arrange(width, false); }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool event(QEvent* event) override;

 private:
  int arrange(int width, bool apply) const;

  ViewContext _ctx;
  std::function<int(int)> _columnsAt;
  int _inset = 0;
  QList<QPointer<PhoneCard>> _order;
  QHash<QString, QPointer<PhoneCard>> _byId;
};

}  // namespace mp
