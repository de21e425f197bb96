/*
 * Offers an undo from a spawned coroutine, which suspends until the snack bar is answered and runs
 * the callback on a true result.
 */
#include "ui/kit/undo_bar.h"

#include "core/async/spawn.h"
#include "ui/kit/presenter.h"

namespace mp {

namespace {

// Taken by value, so the coroutine frame still owns both after offerUndoBar returns.
QCoro::Task<> waitForUndo(Presenter* presenter, QWidget* view, QString message, std::function<void()> undo) {
  auto offer = presenter->snackbar(
      view, SnackRequest{.text = std::move(message), .action = QStringLiteral("Undo"), .waits = true});
  if (co_await std::move(offer)) undo();
}

}  // namespace

void offerUndoBar(Presenter* presenter, QWidget* view, QString message, std::function<void()> undo) {
  if (!presenter) return;
  spawn(waitForUndo(presenter, view, std::move(message), std::move(undo)), QStringLiteral("undo bar"));
}

}  // namespace mp
