#pragma once

#include "core/remote/remote_command.h"
#include "core/remote/remote_device.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace mp {

class AppState;
class RemoteControl;
class SyncService;
struct Settings;

// What the Devices page reads, gathered in one place so the page is a function of it.
struct DevicesFacts {
  // Remote control and the sync service both exist.
  bool available = false;
  bool signedIn = false;
  bool loaded = false;
  // The Devices section is the one on screen.
  bool visible = false;
  QString email;
  std::optional<QString> error;
  // The account's devices, this computer among them.
  QList<RemoteDevice> devices;
  QList<RemoteCommand> recent;
  // Device id → the action on its way there.
  QHash<QString, QString> inFlight;
  // This computer's name for remote control.
  QString thisName;
  bool allow = true;
};

DevicesFacts devicesFacts(const AppState& state, const RemoteControl* remote, const SyncService* sync, bool visible,
                          const QHash<QString, QString>& inFlight);

enum class DevicesMode {
  unavailable,  // no remote control or no sync here
  signIn,       // signed out: the sign-in panel only
  loading,      // the first refresh is under way, page shown: a spinner
  waiting,      // the same, page not shown: nothing
  list,
};

// One button of a card's control row.
struct DeviceControl {
  // The action it sends, or "schedule" for "At a time…".
  QString key;
  QString label;
  QString icon;
  // "" filled, "tonal", "outlined" (the push button's kind).
  QString kind;
  // Its action is the one on its way: a spinner stands in for the icon.
  bool spinning = false;
  bool operator==(const DeviceControl&) const = default;
};

struct DeviceCardSnapshot {
  QString id;
  QString name;
  bool phone = false;
  bool online = false;
  // "Online", "Offline · seen 5 min ago".
  QString status;
  // A command to it is on its way: every control is disabled.
  bool busy = false;
  // The pending power timer's strip, when it has one ahead.
  bool timer = false;
  QString timerIcon;
  QString timerText;  // "Shut down at 11:00 PM"
  bool cancelTimer = false;
  QList<DeviceControl> controls;
  // The actions of the "More" menu, in order.
  QStringList more;
  // Under the controls, or in their place: the offline, update or switched-off sentence.
  QString note;
  bool operator==(const DeviceCardSnapshot&) const = default;
};

enum class RecentTone { muted, green, amber, red };

struct RecentRowSnapshot {
  QString key;
  QString icon;
  QString title;  // "Shut down at 11:00 PM", "Message: "Dinner""
  QString line;   // "From Phone to this device, 5 min ago · Done"
  RecentTone tone = RecentTone::muted;
  bool operator==(const RecentRowSnapshot&) const = default;
};

struct DevicesPageSnapshot {
  DevicesMode mode = DevicesMode::unavailable;
  // The last refresh failed: shown above the devices it found before.
  QString error;
  // No other device: the panel that says how to add one.
  QString noOthers;
  QList<DeviceCardSnapshot> cards;
  QString thisName;
  bool allow = true;
  // The first kRecentRows of the account's commands.
  QList<RecentRowSnapshot> recent;
  bool operator==(const DevicesPageSnapshot&) const = default;
};

inline constexpr int kRecentRows = 8;

DevicesPageSnapshot devicesPageSnapshot(const DevicesFacts& facts, const Settings& settings);
DeviceCardSnapshot deviceCardSnapshot(const RemoteDevice& device, const std::optional<QString>& inFlight,
                                      const Settings& settings);

// The snack bar after a command went out: "Shut down sent to Office PC.", or
// that it waits for the device; `timed` when it carries a time.
QString remoteSentText(const RemoteDevice& device, bool wasOnline, const QString& action, bool timed);
// The question before a drastic action: "Shut down Office PC now?" and what follows.
QString remoteConfirmTitle(const RemoteDevice& device, const QString& action);
QString remoteConfirmText(const RemoteDevice& device, const QString& action);
// What a rename answer stores as `remoteName`: empty for the computer's own name.
QString remoteNameToStore(const QString& answer, const QString& ownName);

}  // namespace mp
