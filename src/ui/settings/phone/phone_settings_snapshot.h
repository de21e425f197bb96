#pragma once

#include "core/phone/paired_phone.h"
#include "core/time/time.h"
#include "ui/theme/argb.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace mp {

class PhoneCloud;
class PhoneHub;
class PhoneLan;
class SyncService;
struct Settings;

inline constexpr Argb kPhoneSettingsRed = 0xFFFF5C6C;
inline constexpr Argb kPhoneSettingsGreen = 0xFF34C77B;

// The choices of "Keep them for": hours and label.
inline constexpr std::pair<int, const char*> kPhoneKeepChoices[] = {
    {1, "1 hour"}, {6, "6 hours"}, {12, "12 hours"}, {24, "1 day"}, {48, "2 days"}, {168, "1 week"}};
inline constexpr int kPhoneWidgetMaxChoices = 6;

// What the phone section reads of the services around it.
struct PhoneSettingsFacts {
  bool hasSync = false;
  bool signedIn = false;
  bool hasCloud = false;
  bool cloudConnected = false;
  std::optional<QString> cloudError;
  std::optional<Time> lastChecked;
  qsizetype items = 0;
  QList<PairedPhone> phones;
  bool lanRunning = false;
  std::optional<QString> lanError;
  int port = 47821;
};
// Without a hub, no items and no phones; without a receiver, not running.
PhoneSettingsFacts phoneSettingsFacts(const PhoneHub* hub, const PhoneLan* lan, const PhoneCloud* cloud,
                                      const SyncService* sync);

// What the section itself holds while it is shown.
struct PhoneSectionState {
  QStringList addresses;               // empty until the lookup answers
  std::optional<bool> firewallOk;      // none until checked
  bool fixing = false;                 // the firewall fix is running
};

// A subtitle under a switch: red when it reports a problem.
struct PhoneStatusLine {
  QString text;
  bool error = false;
  friend bool operator==(const PhoneStatusLine&, const PhoneStatusLine&) = default;
};

struct PairedPhoneRow {
  QString id;
  QString name;  // from the phone: plain text
  QString subtitle;
};

struct PhoneFirewallRow {
  bool ok = false;
  QString icon;  // "verified_user" (green) or "shield" (muted)
  QString title;
  QString subtitle;
  QString button;
  bool buttonEnabled = true;
};

struct PhoneSettingsSnapshot {
  // Phone notifications.
  PhoneStatusLine feed;
  bool signIn = false;
  bool clearAll = false;
  // Same Wi-Fi.
  PhoneStatusLine lan;
  bool lanRows = false;  // phones, pairing and firewall show
  QList<PairedPhoneRow> phones;
  QString pairButton;
  PhoneFirewallRow firewall;
  // Showing them.
  int widgetMax = 3;  // 1..6
  int keepHours = 24;  // one of kPhoneKeepChoices
  QString choicesSubtitle;
  bool readOutRow = false;
  QString readOutSubtitle;
};

// The subtitle of "Show my phone's notifications on this PC".
PhoneStatusLine phoneFeedLine(const Settings& settings, const PhoneSettingsFacts& facts);
// The subtitle of "Also listen on this Wi-Fi".
PhoneStatusLine phoneLanLine(const Settings& settings, const PhoneSettingsFacts& facts, const QStringList& addresses);
// "Last heard from 3 h ago", or "Paired 4 Mar" before it was ever heard from.
QString pairedPhoneSubtitle(const PairedPhone& phone);
PhoneFirewallRow phoneFirewallRow(const PhoneSectionState& state);

// The section as it shows now; `hub` only for the read-out summary's app names.
PhoneSettingsSnapshot phoneSettingsSnapshot(const Settings& settings, const PhoneSettingsFacts& facts,
                                            const PhoneSectionState& state, const PhoneHub* hub = nullptr);

}  // namespace mp
