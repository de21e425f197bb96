/*
 * Turns the live state of remote control, sync and settings into plain values the Devices page can
 * draw. devicesFacts copies that state out, devicesPageSnapshot picks the page's mode from it, and
 * in list mode it also builds the device cards and the rows of recent commands. The lookup from
 * device id to name is filled along with the cards and read by the rows, so the cards must come
 * first. The remaining functions word the texts around sending a command and renaming.
 */
#include "ui/pages/devices/devices_page_snapshot.h"

#include "core/format/date_time_format.h"
#include "core/remote/remote_control.h"
#include "core/settings/settings.h"
#include "core/state/app_state.h"
#include "core/sync/sync_service.h"
#include "ui/pages/devices/remote_look.h"

namespace mp {

namespace {

const QString kMessage = QStringLiteral("message");

// Spins only when the action in flight is this very one: an empty optional equals no string, so an
// idle device gives false.
DeviceControl controlOf(const QString& action, const QString& kind, const std::optional<QString>& inFlight) {
  const RemoteLook look = remoteLook(action);
  return {action, look.label, look.icon, kind, inFlight == action};
}

struct StatusLook {
  QString text;
  RecentTone tone;
};

// A status outside the five listed lands on "Failed" in red. Only a pending command needs the
// target's name, as it still waits for that device.
StatusLook statusLook(const QString& status, const QString& target) {
  if (status == u"pending") return {QStringLiteral("Waiting for ") + target, RecentTone::muted};
  if (status == u"done") return {QStringLiteral("Done"), RecentTone::green};
  if (status == u"scheduled") return {QStringLiteral("Scheduled"), RecentTone::green};
  if (status == u"refused") return {QStringLiteral("Refused"), RecentTone::amber};
  if (status == u"expired") return {QStringLiteral("Skipped"), RecentTone::amber};
  return {QStringLiteral("Failed"), RecentTone::red};
}

RecentRowSnapshot recentRow(const RemoteCommand& command, const QHash<QString, QString>& names,
                            const Settings& settings) {
  const RemoteLook look = remoteLook(command.action);
  QString title = look.label;
  // A time below 1 counts as none and leaves the title as the bare label. Larger values are capped
  // at Time::kMaxMs before the conversion.
  if (command.at >= 1) title += u' ' + fmtAt(Time::fromMs(std::min(command.at, Time::kMaxMs)), settings);
  if (command.action == kMessage && !command.text.isEmpty()) title += QStringLiteral(": \"") + command.text + u'"';
  // A target missing from the list reads "a device"; a missing sender falls back to the name the
  // command itself carries.
  const QString target = names.value(command.to, QStringLiteral("a device"));
  const QString sender = names.value(command.from, command.fromName);
  const StatusLook status = statusLook(command.status, target);
  QString line = QStringLiteral("From ") + sender + QStringLiteral(" to ") + target + QStringLiteral(", ") +
                 fmtAgo(command.created) + QStringLiteral(" · ") + status.text;
  if (!command.result.isEmpty()) line += QStringLiteral(": ") + command.result;
  return {QStringLiteral("cmd.%1").arg(command.id), look.icon, title, line, status.tone};
}

}  // namespace

// Either service pointer may be null. What doesn't depend on them is filled in first, and the
// return on !available then guards the dereferences below.
DevicesFacts devicesFacts(const AppState& state, const RemoteControl* remote, const SyncService* sync, bool visible,
                          const QHash<QString, QString>& inFlight) {
  DevicesFacts f;
  f.available = remote && sync;
  f.visible = visible;
  f.inFlight = inFlight;
  f.allow = state.settings().remoteAllow;
  if (!f.available) return f;
  f.signedIn = sync->signedIn();
  f.email = sync->email();
  f.loaded = remote->loaded;
  f.error = remote->lastError;
  f.devices = remote->devices;
  f.recent = remote->recent;
  f.thisName = remote->name();
  return f;
}

// The notes are checked in order: control switched off, nothing the device can do, then offline.
// The first two return before any control is added, so such a card has a note in place of its
// control row.
DeviceCardSnapshot deviceCardSnapshot(const RemoteDevice& device, const std::optional<QString>& inFlight,
                                      const Settings& settings) {
  DeviceCardSnapshot c;
  c.id = device.id;
  c.name = device.name;
  c.phone = device.isPhone();
  c.online = device.online;
  c.status = device.online ? QStringLiteral("Online") : QStringLiteral("Offline · seen ") + fmtAgo(device.lastSeen);
  c.busy = inFlight.has_value();
  // Comes before the early returns, so a device whose remote control is switched off still shows
  // its pending timer.
  if (const std::optional<Time> at = device.timer()) {
    const RemoteLook look = remoteLook(device.powerAction);
    c.timer = true;
    c.timerIcon = look.icon;
    c.timerText = look.label + u' ' + fmtAt(*at, settings);
    c.cancelTimer = device.can.contains(QStringLiteral("cancel"));
  }
  if (!device.allow) {
    c.note = QStringLiteral("Remote control is switched off on ") + device.name +
             QStringLiteral(". Turn it on there, under Devices.");
    return c;
  }
  if (device.can.isEmpty()) {
    c.note = c.phone ? QStringLiteral("To ring this phone or message it, turn on \"Send phone notifications to your "
                                      "PC\" on the phone (Settings → General → Set up this phone).")
                     : QStringLiteral("Update Mirel Pindle on ") + device.name + QStringLiteral(" to control it from here.");
    return c;
  }
  if (device.can.contains(QStringLiteral("ring"))) c.controls << controlOf(QStringLiteral("ring"), {}, inFlight);
  bool anyPower = false;
  // The order follows remotePowerActions(), not the device's own list. Main actions become
  // buttons, the others go to "more". While an action from "more" is in flight the card is busy,
  // but no button spins.
  for (const QString& action : remotePowerActions()) {
    if (!device.can.contains(action)) continue;
    anyPower = true;
    if (isMainPowerAction(action))
      c.controls << controlOf(action, action == u"shutdown" ? QString() : QStringLiteral("tonal"), inFlight);
    else
      c.more << action;
  }
  if (anyPower)
    c.controls << DeviceControl{QStringLiteral("schedule"), QStringLiteral("At a time…"), QStringLiteral("schedule"),
                                QStringLiteral("outlined"), false};
  if (device.can.contains(kMessage)) c.controls << controlOf(kMessage, QStringLiteral("outlined"), inFlight);
  if (!device.online)
    c.note = c.phone ? QStringLiteral("The phone checks in every few seconds while it has internet; it'll ring as soon "
                                      "as it does.")
                     : device.name + QStringLiteral(" is off or asleep. Timers wait for it; things for right now are "
                                                    "skipped if it isn't back within 3 minutes.");
  return c;
}

// Each check relies on the one before: the sign-in state needs the services, and loaded matters
// only once signed in. The switch and the name are set ahead of them, so every mode carries both.
DevicesPageSnapshot devicesPageSnapshot(const DevicesFacts& facts, const Settings& settings) {
  DevicesPageSnapshot s;
  s.allow = facts.allow;
  s.thisName = facts.thisName;
  if (!facts.available) return s;
  if (!facts.signedIn) {
    s.mode = DevicesMode::signIn;
    return s;
  }
  if (!facts.loaded) {
    s.mode = facts.visible ? DevicesMode::loading : DevicesMode::waiting;
    return s;
  }
  s.mode = DevicesMode::list;
  s.error = facts.error.value_or(QString());
  QHash<QString, QString> names;
  // This computer gets no card but does get a name, so a recent row can read "From Phone to this
  // device".
  for (const RemoteDevice& device : facts.devices) {
    if (device.self) {
      names.insert(device.id, QStringLiteral("this device"));
      continue;
    }
    names.insert(device.id, device.name);
    const auto flying = facts.inFlight.constFind(device.id);
    s.cards << deviceCardSnapshot(device,
                                  flying == facts.inFlight.constEnd() ? std::nullopt : std::optional<QString>(*flying),
                                  settings);
  }
  if (s.cards.isEmpty())
    s.noOthers = QStringLiteral("No other devices yet. Open Mirel Pindle on your PC or phone and sign in with ") +
                 (facts.email.isEmpty() ? QStringLiteral("the same Google account") : facts.email) +
                 QStringLiteral(". It shows up here within a minute.");
  // Stops at kRecentRows or at the end of the list: 10 commands give rows 0 to 7, 3 commands give
  // all 3.
  for (qsizetype i = 0; i < facts.recent.size() && i < kRecentRows; ++i)
    s.recent << recentRow(facts.recent[i], names, settings);
  return s;
}

QString remoteSentText(const RemoteDevice& device, bool wasOnline, const QString& action, bool timed) {
  const QString label = remoteLook(action).label;
  if (wasOnline) return label + QStringLiteral(" sent to ") + device.name + u'.';
  QString text = label + QStringLiteral(" sent. ") + device.name +
                 QStringLiteral(" is offline, so it happens when it comes back");
  // The 3-minute limit applies to neither timed commands nor messages, so the remark is left out
  // for them.
  if (!timed && action != kMessage) text += QStringLiteral(" (within 3 minutes, or it is skipped)");
  return text + u'.';
}

QString remoteConfirmTitle(const RemoteDevice& device, const QString& action) {
  return remoteLook(action).label + u' ' + device.name + QStringLiteral(" now?");
}

QString remoteConfirmText(const RemoteDevice& device, const QString& action) {
  if (action == u"shutdown" || action == u"restart")
    return device.name + QStringLiteral(" says so out loud, waits about 45 seconds, then ") +
           (action == u"shutdown" ? QStringLiteral("shuts down") : QStringLiteral("restarts")) +
           QStringLiteral(". You can still cancel it here or on the PC.");
  return device.name + QStringLiteral(" says so, then does it in 15 seconds. You can still cancel it here or on the PC.");
}

// Spaces are dropped before comparing: with "Office PC" as the own name, both " Office PC " and a
// blank answer give an empty string.
QString remoteNameToStore(const QString& answer, const QString& ownName) {
  const QString name = answer.trimmed();
  return name == ownName ? QString() : name;
}

}  // namespace mp
