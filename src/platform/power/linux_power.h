#pragma once

#include "core/ports/power.h"

#include <QDBusConnection>
#include <QString>

#include <functional>

namespace mp {

// Power actions through systemd-logind on `bus` (the system bus in the program,
// a private one under tests): shut-down and restart scheduled 30 seconds ahead
// so the system's own notice gives the user time to stop them, suspend,
// hibernate, lock and end this session; the screen goes off through DPMS.
// Refusals throw logind's own message.
class LinuxPower final : public Power {
 public:
  // Turns the screen off or throws why it can't; DPMS on this display by default.
  using ScreenOff = std::function<void()>;

  explicit LinuxPower(QDBusConnection bus, ScreenOff screenOff = {});

  QCoro::Task<> run(PowerAction action) override;
  QCoro::Task<> cancelShutdown() override;

  // The system's notice before a scheduled shut-down or restart.
  static constexpr int kNoticeSeconds = 30;

 private:
  QCoro::Task<> _call(QString method, QVariantList args);
  QCoro::Task<QString> _sessionId();

  QDBusConnection _bus;
  ScreenOff _screenOff;
};

}  // namespace mp
