#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace mp {

class Presenter;

// Shows `message` with "Undo" in a snack bar of `view`'s window that stays
// until the user acts on it, dismisses it or a newer one replaces it, and runs
// `undo` when pressed. Returns at once. `undo` must not need `view`: the bar
// may be answered after the view is gone (a gone view ends it unpressed).
void offerUndoBar(Presenter* presenter, QWidget* view, QString message, std::function<void()> undo);

}  // namespace mp
