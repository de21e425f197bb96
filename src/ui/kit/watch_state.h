#pragma once

#include "core/change_notifier.h"
#include "ui/kit/reactive_view.h"

#include <QPointer>

namespace mp {

class AppState;

// Marks `view` dirty on every notification of `notifier` for as long as the
// view exists; the notifier must outlive the view.
inline void watchNotifier(ReactiveView* view, ChangeNotifier& notifier) {
  const QPointer<ReactiveView> guard(view);
  const auto id = notifier.addListener([guard] {
    if (guard) guard->markDirty();
  });
  QObject::connect(view, &QObject::destroyed, [&notifier, id] { notifier.removeListener(id); });
}

// Every change of the app state; the one place views subscribe to it.
void watchAppState(ReactiveView* view, AppState& state);

}  // namespace mp
