/*
 * Passes each alert event to the window, the toasts or the hook, whichever of them are set.
 */
#include "app/present_chain.h"

#include "core/notifications/notifications.h"

namespace mp {

QCoro::Task<> PresentChain::present(ActiveAlertPtr alert) {
  if (_window) {
    // The toast is not started until the window's task has completed; an exception from the window
    // would skip it.
    auto showing = _window->present(alert);
    co_await std::move(showing);
  }
  if (_toasts) {
    auto toasting = _toasts->present(alert);
    co_await std::move(toasting);
  }
}

QCoro::Task<> PresentChain::restoreAfterAlert() {
  if (!_window) co_return;
  auto restoring = _window->restoreAfterAlert();
  co_await std::move(restoring);
}

void PresentChain::alertGone(const PlannedAlert& alert) {
  // The window hears of it before the hook does.
  if (_window) _window->alertGone(alert);
  if (_onGone) _onGone(alert);
}

QCoro::Task<> PresentChain::withdrawAlert(PlannedAlert alert) {
  if (!_toasts) co_return;
  auto withdrawing = _toasts->withdrawAlert(std::move(alert));
  co_await std::move(withdrawing);
}

}  // namespace mp
