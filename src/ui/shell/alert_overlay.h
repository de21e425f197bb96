#pragma once

#include "core/alerts/active_alert.h"
#include "ui/kit/view_context.h"

#include <QFrame>
#include <QMargins>

namespace mp {

class AlertCard;
class DismissAllAlerts;

// The newest active alert over the content of any section but Today: a raised
// card, with "Dismiss all" in a strip below it while two or more are active.
class AlertOverlay : public QWidget {
  Q_OBJECT

 public:
  AlertOverlay(const ViewContext& context, QWidget* parent = nullptr);

  // Shows `alert` (none hides the overlay) at this width; with the strip when `dismissAll`.
  void apply(ActiveAlertPtr alert, bool dismissAll, int width);
  AlertCard* card() const { return _card; }
  // Room around the card for its shadow, which a tighter widget would cut square.
  static constexpr QMargins kShadowRoom{20, 8, 20, 28};
  DismissAllAlerts* dismissAll() const { return _strip; }

 private:
  ViewContext _context;
  QFrame* _cardFrame;
  AlertCard* _card = nullptr;
  QFrame* _stripFrame;
  DismissAllAlerts* _strip;
};

}  // namespace mp
