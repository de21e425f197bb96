/*
 * Carries out power actions by asking logind over D-Bus, except for turning the screen off, which
 * goes through a replaceable function. Each request is sent by one helper that waits for the reply
 * and throws on an error, so a normal return means that logind accepted the call, not that the
 * action is complete. Locking and signing out first need the id of the session, which is looked up
 * anew each time. The check for tests runs before anything is sent to logind.
 */
#include "platform/power/linux_power.h"

#include "core/time/clock.h"
#include "platform/power/screen_off.h"

#include <QCoroDBusPendingReply>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingReply>
#include <QDBusVariant>

#include <unistd.h>

#include <stdexcept>

namespace mp {

namespace {

const QString kLogind = QStringLiteral("org.freedesktop.login1");
const QString kManagerPath = QStringLiteral("/org/freedesktop/login1");
const QString kManager = QStringLiteral("org.freedesktop.login1.Manager");
const QString kSession = QStringLiteral("org.freedesktop.login1.Session");

// Under tests the real logind is out of reach: the bus must be one a test started.
void refuseTheRealLogindUnderTests() {
  if (!qEnvironmentVariableIsSet("MP_UNDER_TEST")) return;
  const QByteArray system = qgetenv("DBUS_SYSTEM_BUS_ADDRESS");
  // An empty address makes D-Bus fall back to the default system bus, so it is refused just like
  // the well-known socket.
  if (system.isEmpty() || system.contains("system_bus_socket"))
    throw std::runtime_error("Power actions are switched off under tests.");
}

// Some D-Bus errors carry no text; the error's name then stands in, so the exception isn't blank.
std::runtime_error refusal(const QDBusError& error) {
  return std::runtime_error(error.message().isEmpty() ? error.name().toStdString() : error.message().toStdString());
}

}  // namespace

// An empty function selects DPMS. The lambda picks the overload without arguments, which the bare
// name could not do for std::function.
LinuxPower::LinuxPower(QDBusConnection bus, ScreenOff screenOff)
    : _bus(std::move(bus)), _screenOff(screenOff ? std::move(screenOff) : ScreenOff([] { turnScreenOffByDpms(); })) {}

QCoro::Task<> LinuxPower::run(PowerAction action) {
  // Handled ahead of the check for tests, since logind takes no part in it.
  if (action == PowerAction::screenOff) {
    _screenOff();
    co_return;
  }
  refuseTheRealLogindUnderTests();
  // logind counts a scheduled shut-down on the wall clock, in microseconds.
  const auto inNotice = QVariant::fromValue<quint64>(
      static_cast<quint64>((now() + seconds(kNoticeSeconds) - Time::epoch()).count()));
  switch (action) {
    case PowerAction::shutdown: {
      auto calling = _call(QStringLiteral("ScheduleShutdown"), {QStringLiteral("poweroff"), inNotice});
      co_await std::move(calling);
      break;
    }
    case PowerAction::restart: {
      auto calling = _call(QStringLiteral("ScheduleShutdown"), {QStringLiteral("reboot"), inNotice});
      co_await std::move(calling);
      break;
    }
    case PowerAction::sleep: {
      // Not interactive: a timer can't wait for a password prompt.
      auto calling = _call(QStringLiteral("Suspend"), {false});
      co_await std::move(calling);
      break;
    }
    case PowerAction::hibernate: {
      auto calling = _call(QStringLiteral("Hibernate"), {false});
      co_await std::move(calling);
      break;
    }
    case PowerAction::lock:
    case PowerAction::signOut: {
      auto finding = _sessionId();
      const QString session = co_await std::move(finding);
      const QString method = action == PowerAction::lock ? QStringLiteral("LockSession") : QStringLiteral("TerminateSession");
      auto calling = _call(method, {session});
      co_await std::move(calling);
      break;
    }
    // Already dealt with above; the case keeps the switch complete.
    case PowerAction::screenOff: break;
  }
}

// Drops a scheduled shut-down or restart alike. The reply's content is not read, so the caller
// learns of an error but not whether anything was pending.
QCoro::Task<> LinuxPower::cancelShutdown() {
  refuseTheRealLogindUnderTests();
  auto calling = _call(QStringLiteral("CancelScheduledShutdown"), {});
  co_await std::move(calling);
}

QCoro::Task<> LinuxPower::_call(QString method, QVariantList args) {
  QDBusMessage message = QDBusMessage::createMethodCall(kLogind, kManagerPath, kManager, method);
  message.setArguments(args);
  QDBusPendingReply<> reply = _bus.asyncCall(message);
  co_await reply;
  if (reply.isError()) throw refusal(reply.error());
}

// Prefers the session id from the environment, which costs no bus call. Otherwise logind maps this
// process to a session object, whose Id property is then read, because the calls above take the id
// and not the object path. A process that logind can't place in a session ends in a throw.
QCoro::Task<QString> LinuxPower::_sessionId() {
  const QString fromEnvironment = qEnvironmentVariable("XDG_SESSION_ID");
  if (!fromEnvironment.isEmpty()) co_return fromEnvironment;
  QDBusMessage byPid = QDBusMessage::createMethodCall(kLogind, kManagerPath, kManager, QStringLiteral("GetSessionByPID"));
  byPid << static_cast<quint32>(::getpid());
  QDBusPendingReply<QDBusObjectPath> path = _bus.asyncCall(byPid);
  co_await path;
  if (path.isError()) throw refusal(path.error());
  QDBusMessage get = QDBusMessage::createMethodCall(kLogind, path.value().path(), QStringLiteral("org.freedesktop.DBus.Properties"),
                                                    QStringLiteral("Get"));
  get << kSession << QStringLiteral("Id");
  QDBusPendingReply<QDBusVariant> id = _bus.asyncCall(get);
  co_await id;
  if (id.isError()) throw refusal(id.error());
  co_return id.value().variant().toString();
}

}  // namespace mp
