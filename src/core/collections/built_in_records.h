#pragma once

#include <QList>

#include <algorithm>
#include <memory>
#include <vector>

namespace mp {

// Appends each of `builtIns` whose id the list does not hold, in their order.
template <class R>
void addMissing(QList<std::shared_ptr<R>>& list, std::vector<R> builtIns) {
  for (R& builtIn : builtIns) {
    const bool present =
        std::any_of(list.cbegin(), list.cend(), [&](const std::shared_ptr<R>& r) { return r->id == builtIn.id; });
    if (!present) list.append(std::make_shared<R>(std::move(builtIn)));
  }
}

}  // namespace mp
