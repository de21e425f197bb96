#pragma once

#include "core/shopping/shop_item.h"
#include "core/time/scheduler.h"
#include "ui/theme/theme.h"

#include <QWidget>

#include <functional>

class QHBoxLayout;
class QLabel;
class QToolButton;

namespace mp {

class CheckCircle;
class ClampedText;
class ElidedLabel;
class Pill;

// What a row of the Shopping page asks of the page, by item id: the page acts
// on the item listed under that id when it acts (sync replaces item objects).
struct ShopRowActions {
  std::function<void(const QString& id)> tick;
  std::function<void(const QString& id)> change;
};

// One item of the Shopping page: its tick circle, name (struck through when
// ticked), note, amount and the "Change" button. A tap ticks or unticks; a
// long press or a right click changes. The swipe that removes it is the
// page's (a SwipeRow around this row).
class ShopRow : public QWidget {
  Q_OBJECT

 public:
  ShopRow(const Theme& theme, ShopRowActions actions, QWidget* parent = nullptr);

  void setItem(const ShopItem& item);
  const QString& itemId() const { return _id; }

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void change();

  const Theme& _theme;
  ShopRowActions _actions;
  QString _id;
  QString _shown;
  QHBoxLayout* _line;
  CheckCircle* _tick;
  ClampedText* _name;
  ElidedLabel* _note;
  Pill* _amount = nullptr;
  QToolButton* _change;
  Timer _hold;
  bool _held = false;
};

// The heading over the items of one aisle: icon, label in capitals, and at
// the far end the number to get in it.
class AisleHeader : public QWidget {
  Q_OBJECT

 public:
  explicit AisleHeader(const Theme& theme, QWidget* parent = nullptr);
  void setAisle(const QString& cat, int count);

 private:
  const Theme& _theme;
  QLabel* _icon;
  ElidedLabel* _label;
  QLabel* _count;
};

}  // namespace mp
