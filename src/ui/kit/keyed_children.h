#pragma once

#include <QBoxLayout>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <vector>

namespace mp {

// Children of one layout kept by key (their objectName) across refreshes, so
// a text being typed, a cursor, focus or an open editor survive. A refresh
// calls begin(), keep() for each child in order, then end(); children not
// kept this round are removed.
class KeyedChildren {
 public:
  // Manages the layout's items from `first` on; items before it are left alone.
  explicit KeyedChildren(QBoxLayout* layout, int first = 0) : _layout(layout), _first(first) {}

  void begin() { _next = _first; _kept.clear(); }

  // The child with this key, made by `make()` the first time; placed next.
  template <typename W, typename Make>
  W* keep(const QString& key, Make make) {
    W* child = nullptr;
    for (const QPointer<QWidget>& c : _children) {
      if (c && c->objectName() == key) {
        child = qobject_cast<W*>(c.data());
        if (!child) discard(c.data());  // same key, another kind: rebuilt below
        break;
      }
    }
    if (!child) {
      child = make();
      child->setObjectName(key);
      _children.push_back(child);
    }
    place(child);
    return child;
  }

  void end();
  int count() const;

 private:
  void place(QWidget* child);
  void discard(QWidget* child);

  QBoxLayout* _layout;
  int _first;
  int _next = 0;
  std::vector<QPointer<QWidget>> _children;
  std::vector<QWidget*> _kept;
};

}  // namespace mp
