#pragma once

#include "core/ports/alert_presenter.h"
#include "core/ports/toasts.h"

#include <functional>

namespace mp {

class Notifications;

// How an alert reaches the desktop: the window first (awaited), then the
// toast. Made before the state, so its parts are filled in later; a missing
// part is skipped.
class PresentChain final : public AlertPresenter, public Toasts {
 public:
  void setWindow(AlertPresenter* window) { _window = window; }
  void setToasts(Notifications* toasts) { _toasts = toasts; }
  // Told after an alert has left the active list (the phone's alert-gone hook).
  void setOnGone(std::function<void(const PlannedAlert&)> onGone) { _onGone = std::move(onGone); }

  QCoro::Task<> present(ActiveAlertPtr alert) override;
  QCoro::Task<> restoreAfterAlert() override;
  void alertGone(const PlannedAlert& alert) override;
  QCoro::Task<> withdrawAlert(PlannedAlert alert) override;

 private:
  AlertPresenter* _window = nullptr;
  Notifications* _toasts = nullptr;
  std::function<void(const PlannedAlert&)> _onGone;
};

}  // namespace mp
