#pragma once

#include <QList>

#include <algorithm>
#include <utility>

namespace mp {

// Puts `item` in place of the element with its id, or appends it; returns the
// element it replaced, null when it appended.
template <class Ptr>
Ptr upsertById(QList<Ptr>& list, const Ptr& item) {
  const auto it = std::find_if(list.begin(), list.end(), [&](const Ptr& p) { return p->id == item->id; });
  if (it == list.end()) {
    list.append(item);
    return nullptr;
  }
  return std::exchange(*it, item);
}

}  // namespace mp
