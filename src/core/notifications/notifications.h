#pragma once

#include "core/alerts/active_alert.h"
#include "core/ports/toasts.h"

#include <QCoroTask>
#include <QString>

namespace mp {

class AppState;
class ToastService;

// Alerts as the desktop's toasts: one shown when an alert is raised or nags,
// withdrawn when it is answered or cleared. Toasts carry no buttons.
class Notifications final : public Toasts {
 public:
  Notifications(AppState& state, ToastService& service);

  // Starts the toast service; prints "notifications unavailable: " when it fails.
  QCoro::Task<> init();
  bool ready() const { return _ready; }

  // After the window has shown the alert: the toast, unless toasts are off,
  // the alert came during a full-screen game or alerts are off here.
  QCoro::Task<> present(ActiveAlertPtr alert);
  // Withdraws the toasts of the alert's key (ids h … h + 7).
  QCoro::Task<> withdrawAlert(PlannedAlert alert) override;

  // A toast was activated: acts only on "done" and "snooze:<minutes>".
  void _onTap(const QString& payload, const QString& action);

 private:
  QCoro::Task<> _showNow(ActiveAlertPtr alert);

  AppState& _state;
  ToastService& _service;
  bool _ready = false;
};

}  // namespace mp
