/*
 * Turns one command from another device into an action on this computer and an outcome for the
 * sender. handle() decides in order: a message, then "cancel", then a power action. Timed and
 * session-ending actions go to the power timer, while sleep, lock and screen off become a
 * follow-up in the outcome, which the receiver has to run after reporting. serveOnDesktop()
 * connects this to a RemoteControl through callbacks and has to run before its start(), which
 * opens the inbox only when a command callback is set.
 */
#include "core/remote/desktop_commands.h"

#include "core/async/delay.h"
#include "core/format/date_time_format.h"
#include "core/ports/power_timer.h"
#include "core/remote/remote_control.h"
#include "core/power/power_action_texts.h"
#include "core/state/app_state.h"
#include "core/time/clock.h"

#include <stdexcept>

namespace mp {

// build: on its own: remote_control.cpp beside it has a ready() of its own.
namespace {

// The reply texts in handle() spell out numbers based on this delay, so they have to change with
// it.
constexpr auto kUntimedDelay = seconds(15);
constexpr auto kFollowUpDelay = seconds(1);

// The value is a by-value parameter so that the coroutine's frame owns it.
template <class T>
QCoro::Task<T> ready(T value) {
  co_return value;
}

// The timer is used again after the wait, so it has to outlive this task.
QCoro::Task<> runAfterASecond(PowerTimer* timer, PowerAction action) {
  co_await delay(kFollowUpDelay);
  auto running = timer->runNow(action);
  co_await std::move(running);
}

// Without a power timer only messages and "cancel" (with nothing to cancel) are carried out.
RemoteOutcome handle(AppState& state, PowerTimer* timer, const RemoteCommand& command) {
  const QString sender = command.fromName.isEmpty() ? QStringLiteral("your other device") : command.fromName;
  // Command 42 gives "remote42", so alerts of different commands keep separate ids.
  const QString alertId = QStringLiteral("remote") + QString::number(command.id);

  if (command.action == u"message") {
    const QString title = QStringLiteral("Message from ") + sender;
    state.log(QStringLiteral("other"), title, {.detail = command.text, .notify = true});
    state.fireInfo(alertId, title, command.text);
    return {QStringLiteral("Shown on the PC."), QStringLiteral("done"), {}};
  }

  if (command.action == u"cancel") {
    // A missing timer and an idle one get the same "done" answer, because nothing is pending
    // either way.
    if (!timer || !timer->pendingAt()) return {QStringLiteral("Nothing was scheduled."), QStringLiteral("done"), {}};
    // Read before cancel(), while the timer still holds the action being cancelled.
    const QString label = powerActionLabel(timer->action()).toLower();
    timer->cancel();
    state.fireInfo(alertId, QStringLiteral("Power timer cancelled"),
                   sender + QStringLiteral(" cancelled the ") + label + QStringLiteral("."));
    return {label + QStringLiteral(" cancelled."), QStringLiteral("done"), {}};
  }

  // The command has to spell the enumerator's name, such as "signOut". A known action still fails
  // without a timer.
  const std::optional<PowerAction> found = enumFromName<PowerAction>(command.action.toStdString());
  if (!found || !timer) return {QStringLiteral("This computer can't do that."), QStringLiteral("failed"), {}};
  const PowerAction action = *found;
  const QString label = powerActionLabel(action);
  const QString verb = powerActionVerb(action);

  if (command.at > 0) {
    // Checked before the conversion, which would overflow.
    if (!Time::msInRange(command.at)) throw std::runtime_error("Exception: That time can't be used.");
    const Time moment = Time::fromMs(command.at);
    // A moment equal to now counts as passed, and nothing is scheduled.
    if (moment <= now()) return {QStringLiteral("That time had already passed."), QStringLiteral("expired"), {}};
    timer->schedule(action, moment);
    const QString at = fmtAt(moment, state.settings());
    state.fireInfo(alertId, label + QStringLiteral(" ") + at,
                   sender + QStringLiteral(" set this PC to ") + verb + QStringLiteral(" ") + at +
                       QStringLiteral(". Cancel it from the widget."));
    return {QStringLiteral("Will ") + verb + QStringLiteral(" ") + at + QStringLiteral("."), QStringLiteral("scheduled"), {}};
  }

  // The first four go through the timer, which leaves a window to cancel them. The other three
  // leave the switch and run soon after the report.
  switch (action) {
    case PowerAction::shutdown:
    case PowerAction::restart:
    case PowerAction::hibernate:
    case PowerAction::signOut: {
      timer->schedule(action, now() + kUntimedDelay);
      state.fireInfo(alertId, label + QStringLiteral(" in a few seconds"),
                     sender + QStringLiteral(" asked this PC to ") + verb + QStringLiteral(". Cancel it from the widget."));
      // The system's own shutdown and restart wait another 30 seconds.
      const bool countsDown = action == PowerAction::shutdown || action == PowerAction::restart;
      // For shutdown and restart, 15 seconds on the timer plus the system's 30 make 45. Hibernate
      // and sign-out have just the 15.
      const QString message = countsDown ? QStringLiteral("Will ") + verb + QStringLiteral(" in about 45 seconds (still cancellable).")
                                         : QStringLiteral("Will ") + verb + QStringLiteral(" in 15 seconds.");
      return {message, QStringLiteral("done"), {}};
    }
    case PowerAction::sleep:
    case PowerAction::lock:
    case PowerAction::screenOff: break;
  }

  state.log(QStringLiteral("power"), QStringLiteral("PC ") + verb + QStringLiteral(" (from ") + sender + QStringLiteral(")"));
  // Chosen before the action has run, so it tells the sender what is about to happen.
  const QString message = action == PowerAction::sleep  ? QStringLiteral("Gone to sleep.")
                          : action == PowerAction::lock ? QStringLiteral("Locked.")
                                                        : QStringLiteral("Screen turned off.");
  // Run after the report, so it leaves before the computer sleeps, locks or goes dark.
  return {message, QStringLiteral("done"), [timer, action] { return runAfterASecond(timer, action); }};
}

// With power the list has nine entries, the seven actions first; without it, two.
QStringList capabilities(bool withPower) {
  QStringList can{QStringLiteral("cancel"), QStringLiteral("message")};
  if (withPower)
    can = QStringList{QStringLiteral("shutdown"), QStringLiteral("restart"), QStringLiteral("sleep"),
                      QStringLiteral("lock"),     QStringLiteral("screenOff"), QStringLiteral("hibernate"),
                      QStringLiteral("signOut")} +
          can;
  return can;
}

}  // namespace

QCoro::Task<QStringList> desktopCapabilities() { return ready(capabilities(true)); }

// "powerAction" is filled in even when nothing is pending, so a reader has to look at "powerAt"
// first.
Json desktopStatus(const PowerTimer& timer) {
  const std::optional<Time> at = timer.pendingAt();
  return Json{{"powerAt", at ? at->ms() : 0}, {"powerAction", std::string(enumName(timer.action()))}};
}

// handle() finishes before the task is made, so its exception leaves this call itself and not the
// await.
QCoro::Task<RemoteOutcome> handleOnDesktop(AppState& state, PowerTimer& timer, RemoteCommand command) {
  return ready(handle(state, &timer, command));
}

void serveOnDesktop(RemoteControl& remote, AppState& state, PowerTimer* timer) {
  const bool withPower = timer != nullptr;
  remote.capabilities = [withPower] { return ready(capabilities(withPower)); };
  remote.deviceState = [timer] {
    // Without a timer the status keeps the same shape: 0 says nothing is pending, and the action
    // is a filler.
    return timer ? desktopStatus(*timer) : Json{{"powerAt", 0}, {"powerAction", std::string(enumName(PowerAction::shutdown))}};
  };
  remote.onCommand = [&state, timer](RemoteCommand command) { return ready(handle(state, timer, command)); };
}

}  // namespace mp
