#pragma once

#include "core/time/scheduler.h"
#include "ui/kit/elided_label.h"
#include "ui/kit/keyed_children.h"
#include "ui/kit/move_all_button.h"
#include "ui/kit/reactive_view.h"
#include "ui/kit/view_context.h"
#include "ui/widget/email_widget_snapshot.h"

#include <QPointer>

#include <functional>
#include <memory>

class QLabel;
class QVBoxLayout;

namespace mp {


// One compact mail row: a dot while unread (an envelope once read), the
// sender with the time at the right, the subject under it; all sizes times
// the widget's scale. A click opens the mail, press-and-hold its sheet, a
// right click its menu; removals offer their undo through the widget's bar.
class EmailMiniTile final : public QWidget {
  Q_OBJECT

 public:
  static constexpr Duration kHold = milliseconds(500);

  EmailMiniTile(const ViewContext& ctx, OfferUndo offerUndo, QWidget* parent = nullptr);
  void setRow(const EmailMiniRow& row, double scale);
  const EmailMiniRow& row() const { return _row; }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void askMenu(std::optional<QPoint> at);

  ViewContext _ctx;
  OfferUndo _offerUndo;
  EmailMiniRow _row;
  double _scale = 1;
  bool _hover = false;
  bool _held = false;
  Timer _hold;
};

// The widget's mail section: its label with "Mark all read" and the way to
// the inbox while anything is unread, then the newest mails (the unread ones
// only, by the setting), at most `widgetEmailMax` (1 to 10). It follows the
// mail service on its own; the card hands it only its scale.
class EmailWidgetSection final : public ReactiveView {
  Q_OBJECT

 public:
  EmailWidgetSection(const ViewContext& ctx, OfferUndo offerUndo, std::function<void()> openInbox,
                     QWidget* parent = nullptr);

  void setScale(double scale);
  const std::optional<EmailWidgetSnapshot>& snapshot() const { return _snapshot; }
  // The tile of a mail's key, or null.
  EmailMiniTile* tile(const QString& key) const;
  void markAllRead();

 protected:
  void refresh() override;

 private:
  ViewContext _ctx;
  OfferUndo _offerUndo;
  std::function<void()> _openInbox;
  double _scale = 1;
  std::optional<EmailWidgetSnapshot> _snapshot;
  QVBoxLayout* _column;
  QPointer<QWidget> _label;
  QPointer<QWidget> _trailing;
  QPointer<ElidedLabel> _caption;
  double _labelScale = 0;
  QLabel* _empty;
  QWidget* _rowsBox;
  std::unique_ptr<KeyedChildren> _rows;
};

}  // namespace mp
