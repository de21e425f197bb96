#pragma once

#include "core/phone/phone_item.h"
#include "core/time/scheduler.h"
#include "ui/kit/view_context.h"
#include "ui/phone/phone_card_snapshot.h"

#include <QWidget>

#include <functional>

class QHBoxLayout;
class QLabel;
class QToolButton;
class QVBoxLayout;

namespace mp {

class ClampedText;
class CopyCodes;
class ElidedLabel;
class PhonePicture;

// The one view of a mirrored phone notification: its app and age, title,
// text, one-time codes and picture. A tap opens it (`onOpen`, else the phone
// viewer over the hub's recent items); a right-click or a long press opens
// its menu; the small cross dismisses it. Sizes are multiplied by `scale`.
class PhoneCard final : public QWidget {
  Q_OBJECT

 public:
  explicit PhoneCard(const ViewContext& ctx, QWidget* parent = nullptr);

  void setCard(PhoneItemPtr item, bool big, double scale, std::function<void()> onOpen = {});
  const PhoneItemPtr& item() const { return _item; }
  const PhoneCardSnapshot& snapshot() const { return _snapshot; }
  // The picture shown, big or leading; null when the card shows none.
  PhonePicture* picture() const;

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

  static constexpr Duration kLongPress = milliseconds(500);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void applySizes();
  void open();
  void openMenu(std::optional<QPoint> at);

  ViewContext _ctx;
  PhoneItemPtr _item;
  PhoneCardSnapshot _snapshot;
  bool _big = false;
  double _scale = 0;
  std::function<void()> _onOpen;
  Timer _longPress;
  bool _pressHeld = false;
  PhonePicture* _bigPicture;
  QHBoxLayout* _row;
  PhonePicture* _lead;
  QLabel* _icon;
  ElidedLabel* _header;
  QToolButton* _dismiss;
  ElidedLabel* _title;
  ClampedText* _body;
  CopyCodes* _codes;
};

}  // namespace mp
