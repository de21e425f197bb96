/*
 * Shows raised alerts as desktop toasts, takes them down again and turns an activated toast into a
 * change of the app state. init() has to succeed first: until then _ready is false and nothing is
 * shown or withdrawn. A toast carries its alert as JSON text, which _onTap parses to learn which
 * key to complete or snooze. Exceptions from the service are printed to stderr and go no further.
 */
#include "core/notifications/notifications.h"

#include "core/notifications/alert_payload.h"
#include "core/notifications/toast_text.h"
#include "core/ports/toast_service.h"
#include "core/state/app_state.h"

#include <cstdio>

namespace mp {

namespace {
void printFailure(const char* prefix, const std::exception& e) { std::fprintf(stderr, "%s%s\n", prefix, e.what()); }
}  // namespace

Notifications::Notifications(AppState& state, ToastService& service) : _state(state), _service(service) {}

QCoro::Task<> Notifications::init() {
  try {
    // The callback holds this object's address, so the object must outlive the service's use of
    // it.
    auto starting = _service.start([this](const QString& payload, const QString& action) { _onTap(payload, action); });
    _ready = co_await std::move(starting);
  } catch (const std::exception& e) {
    printFailure("notifications unavailable: ", e);
    _ready = false;
  }
}

QCoro::Task<> Notifications::present(ActiveAlertPtr alert) {
  if (!alert || !_state.settings().systemNotifications || alert->inGame) co_return;
  co_await _showNow(std::move(alert));
}

QCoro::Task<> Notifications::_showNow(ActiveAlertPtr alert) {
  if (!_ready || _state.settings().alertsHere == AlertsHere::off) co_return;
  const auto& presets = _state.settings().snoozePresets;
  const auto choices = snoozeChoices(presets);
  const AlertPayload payload = AlertPayload::of(*alert, {choices[0], choices[1]});
  try {
    auto showing = _service.show(toastId(alert->alert.key), alert->alert.title, payload.body,
                                 fromUtf8(dumpCompact(payload.toJson())));
    co_await std::move(showing);
  } catch (const std::exception& e) {
    printFailure("notify failed: ", e);
  }
}

QCoro::Task<> Notifications::withdrawAlert(PlannedAlert alert) {
  if (!_ready) co_return;
  const quint32 first = toastId(alert.key);
  // Tries the toast's id and the seven after it. The mask wraps past the 31-bit limit: from
  // 0x7ffffffe the ids run 0x7ffffffe, 0x7fffffff, 0 and on to 5. Catching inside the loop lets
  // the remaining ids be tried after one fails.
  for (quint32 i = 0; i < 8; ++i) {
    try {
      auto withdrawing = _service.withdraw((first + i) & 0x7fffffffu);
      co_await std::move(withdrawing);
    } catch (const std::exception& e) {
      printFailure("notify failed: ", e);
    }
  }
}

void Notifications::_onTap(const QString& payloadText, const QString& action) {
  const auto payload = AlertPayload::parse(payloadText);
  if (!payload || action.isEmpty()) return;
  if (action == u"done") {
    _state.completeByKey(payload->key);
    return;
  }
  if (action.startsWith(u"snooze:")) {
    bool ok = false;
    // Skips the seven characters of "snooze:", so "snooze:15" gives 15. When the rest is not a
    // number, the first preset is used, or 10 without presets.
    std::int64_t minutes = action.mid(7).toLongLong(&ok);
    if (!ok) {
      const auto& presets = _state.settings().snoozePresets;
      minutes = presets.empty() ? 10 : presets.front();
    }
    _state.snoozeByKey(payload->key, mp::minutes(minutes));
  }
}

}  // namespace mp
