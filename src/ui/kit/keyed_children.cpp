#include "ui/kit/keyed_children.h"

#include <algorithm>

namespace mp {

void KeyedChildren::place(QWidget* child) {
  if (_layout->indexOf(child) != _next) {
    _layout->removeWidget(child);
    _layout->insertWidget(_next, child);
  }
  child->setVisible(true);
  _kept.push_back(child);
  ++_next;
}

void KeyedChildren::discard(QWidget* child) {
  _layout->removeWidget(child);
  child->hide();
  // Later, so a child whose own signal led here is not deleted under its feet.
  child->deleteLater();
  child->setObjectName(QString());
}

void KeyedChildren::end() {
  for (const QPointer<QWidget>& c : _children)
    if (c && std::find(_kept.begin(), _kept.end(), c.data()) == _kept.end() && !c->objectName().isEmpty())
      discard(c.data());
  std::erase_if(_children, [this](const QPointer<QWidget>& c) {
    return !c || std::find(_kept.begin(), _kept.end(), c.data()) == _kept.end();
  });
  _kept.clear();
}

int KeyedChildren::count() const {
  return static_cast<int>(std::count_if(_children.begin(), _children.end(), [](const auto& c) { return !c.isNull(); }));
}

}  // namespace mp
