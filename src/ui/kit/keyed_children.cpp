#include "ui/kit/keyed_children.h"

#include <QSet>

#include <algorithm>

namespace mp {

QWidget* KeyedChildren::find(const QString& key) const {
  const auto indexed = _byKey.constFind(key);
  if (indexed != _byKey.cend() && *indexed && (*indexed)->objectName() == key) return indexed->data();
  for (const QPointer<QWidget>& c : _children)
    if (c && c->objectName() == key) return c.data();
  return nullptr;
}

void KeyedChildren::place(QWidget* child) {
  // A new child goes in at once; kept ones are put in order by end().
  if (_layout->indexOf(child) < 0) _layout->insertWidget(std::min(_next, _layout->count()), child);
  child->setVisible(true);
  _kept.push_back(child);
  ++_next;
}

void KeyedChildren::discard(QWidget* child) {
  _layout->removeWidget(child);
  child->hide();
  // Later, so a child whose own signal led here is not deleted under its feet.
  child->deleteLater();
  _byKey.remove(child->objectName());
  child->setObjectName(QString());
}

void KeyedChildren::end() {
  const QSet<QWidget*> kept(_kept.begin(), _kept.end());
  for (const QPointer<QWidget>& c : _children)
    if (c && !kept.contains(c.data()) && !c->objectName().isEmpty()) discard(c.data());
  std::erase_if(_children, [&](const QPointer<QWidget>& c) { return !c || !kept.contains(c.data()); });
  for (int i = 0; i < int(_kept.size()); ++i) {
    const int at = _first + i;
    QLayoutItem* item = _layout->itemAt(at);
    if (item && item->widget() == _kept[i]) continue;
    _layout->removeWidget(_kept[i]);
    _layout->insertWidget(at, _kept[i]);
  }
  _kept.clear();
}

int KeyedChildren::count() const {
  return static_cast<int>(std::count_if(_children.begin(), _children.end(), [](const auto& c) { return !c.isNull(); }));
}

}  // namespace mp
