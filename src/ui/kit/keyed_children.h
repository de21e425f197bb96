#pragma once

#include <QBoxLayout>
#include <QHash>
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
    if (QWidget* found = find(key)) {
      child = qobject_cast<W*>(found);
      if (!child) discard(found);  // same key, another kind: rebuilt below
    }
    if (!child) {
      child = make();
      child->setObjectName(key);
      _children.push_back(child);
      _byKey.insert(key, child);
    }
    place(child);
    return child;
  }

  // Drops the children not kept this round and puts the kept ones in the
  // order kept; a child that is in place already is not touched, so one row
  // added or gone in a long list moves no other.
  void end();
  int count() const;

 private:
  // The child named `key`: through the index, else (a child renamed by its owner) by a look through all.
  QWidget* find(const QString& key) const;
  void place(QWidget* child);
  void discard(QWidget* child);

  QBoxLayout* _layout;
  int _first;
  int _next = 0;
  std::vector<QPointer<QWidget>> _children;
  QHash<QString, QPointer<QWidget>> _byKey;
  std::vector<QWidget*> _kept;
};

}  // namespace mp
