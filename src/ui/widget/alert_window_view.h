#pragma once

#include "ui/kit/reactive_view.h"
#include "ui/kit/view_context.h"
#include "ui/widget/alert_window_snapshot.h"

#include <QPointer>

class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace mp {

class AlertCard;

// The content of alert mode: a small card with the newest active alert, a
// title row that drags the window and, with several alerts, their count and
// "Dismiss all". Without an alert it is an empty box of no size.
class AlertWindowView final : public ReactiveView {
  Q_OBJECT

 public:
  explicit AlertWindowView(const ViewContext& ctx, QWidget* parent = nullptr);

  const AlertWindowSnapshot& snapshot() const { return _snapshot; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void refresh() override;

 private:
  ViewContext _ctx;
  AlertWindowSnapshot _snapshot;
  QWidget* _frame;
  QLabel* _count;
  QPushButton* _dismissAll;
  QScrollArea* _scroll;
  QVBoxLayout* _cardBox;
  QPointer<AlertCard> _card;
  QString _cardKey;
  bool _cardLarge = false;
};

}  // namespace mp
