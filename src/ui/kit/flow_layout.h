#pragma once

#include <QLayout>
#include <QList>

namespace mp {

// Items left to right, wrapping onto further lines, `hGap` apart on a line and `vGap` between lines.
class FlowLayout : public QLayout {
 public:
  FlowLayout(QWidget* parent, int hGap, int vGap);
  ~FlowLayout() override;

  void addItem(QLayoutItem* item) override;
  int count() const override { return static_cast<int>(_items.size()); }
  QLayoutItem* itemAt(int index) const override { return _items.value(index); }
  QLayoutItem* takeAt(int index) override;
  Qt::Orientations expandingDirections() const override { return {}; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }
  QSize sizeHint() const override;
  QSize minimumSize() const override;
  void setGeometry(const QRect& rect) override;

 private:
  int arrange(const QRect& rect, bool apply) const;

  QList<QLayoutItem*> _items;
  int _hGap;
  int _vGap;
};

}  // namespace mp
