/*
 * Turns the state of the phone services into the texts and flags of the phone settings.
 * phoneSettingsFacts reads the hub, receiver, cloud and sync service, each of which may be null,
 * into plain values. phoneSettingsSnapshot then combines those facts with the settings and the
 * section's own state, calling the smaller functions for the status lines, the paired phones and
 * the firewall row.
 */
#include "ui/settings/phone/phone_settings_snapshot.h"

#include "core/format/date_time_format.h"
#include "core/phone/lan/phone_lan.h"
#include "core/phone/phone_choices.h"
#include "core/phone/phone_cloud.h"
#include "core/phone/phone_hub.h"
#include "core/settings/settings.h"
#include "core/sync/sync_service.h"

#include <algorithm>

namespace mp {

PhoneSettingsFacts phoneSettingsFacts(const PhoneHub* hub, const PhoneLan* lan, const PhoneCloud* cloud,
                                      const SyncService* sync) {
  PhoneSettingsFacts f;
  f.hasSync = sync != nullptr;
  f.signedIn = sync && sync->signedIn();
  if (cloud) {
    f.hasCloud = true;
    f.cloudConnected = cloud->connected();
    f.cloudError = cloud->error();
    f.lastChecked = cloud->lastCheck();
  }
  if (hub) {
    f.items = hub->items().size();
    f.phones = hub->phones();
  }
  if (lan) {
    f.lanRunning = lan->running();
    f.lanError = lan->lanError();
    // The port actually bound while it runs (the same unless a free one was asked for).
    f.port = lan->boundTcpPort() ? lan->boundTcpPort() : lan->port();
  }
  return f;
}

PhoneStatusLine phoneFeedLine(const Settings& settings, const PhoneSettingsFacts& facts) {
  if (!settings.phoneEnabled) return {QStringLiteral("Off")};
  // An empty text counts as no error. While signed out or connected, an error only turns the line
  // red; its own text is shown when signed in but not connected.
  const bool error = facts.cloudError && !facts.cloudError->isEmpty();
  if (!facts.hasSync || !facts.signedIn)
    return {QStringLiteral("Sign in under Account & sync (same Google account as on the phone)."), error};
  if (facts.hasCloud && facts.cloudConnected) {
    QString text = QStringLiteral("Connected through your account");
    if (facts.lastChecked) text += QStringLiteral(" · last checked ") + fmtAgo(*facts.lastChecked);
    return {text, error};
  }
  if (error) return {*facts.cloudError, true};
  return {QStringLiteral("Connecting…")};
}

PhoneStatusLine phoneLanLine(const Settings& settings, const PhoneSettingsFacts& facts, const QStringList& addresses) {
  if (!settings.phoneLan) return {QStringLiteral("Off")};
  // Tested before phoneEnabled, so a receiver that is still running is reported as listening
  // whatever that switch says.
  if (facts.lanRunning) {
    const QString where = addresses.isEmpty() ? QStringLiteral("this PC") : addresses.first();
    return {QStringLiteral("Listening on %1 (port %2)").arg(where).arg(facts.port)};
  }
  // The receiver runs only while both switches are on: "Starting…" would never end.
  if (!settings.phoneEnabled) return {QStringLiteral("Off while phone notifications are off")};
  if (facts.lanError && !facts.lanError->isEmpty()) return {*facts.lanError, true};
  return {QStringLiteral("Starting…")};
}

QString pairedPhoneSubtitle(const PairedPhone& phone) {
  if (phone.lastSeen) return QStringLiteral("Last heard from ") + fmtAgo(*phone.lastSeen);
  return QStringLiteral("Paired ") + fmtDayMonth(phone.paired.date());
}

PhoneFirewallRow phoneFirewallRow(const PhoneSectionState& state) {
  PhoneFirewallRow row;
  // Not yet checked counts as not ok: the row shows the shield and offers "Allow" until a check
  // succeeds.
  row.ok = state.firewallOk.value_or(false);
  row.icon = row.ok ? QStringLiteral("verified_user") : QStringLiteral("shield");
  row.title = row.ok ? QStringLiteral("Firewall lets your phone in") : QStringLiteral("Firewall");
  row.subtitle = QStringLiteral("Only devices on your own network, only these two ports. Asks for your password once.");
  // A running fix wins over the result: with fixing set the button reads "Working…" and is
  // disabled, even when ok is true.
  row.button = state.fixing ? QStringLiteral("Working…") : row.ok ? QStringLiteral("Fix again") : QStringLiteral("Allow");
  row.buttonEnabled = !state.fixing;
  return row;
}

PhoneSettingsSnapshot phoneSettingsSnapshot(const Settings& settings, const PhoneSettingsFacts& facts,
                                            const PhoneSectionState& state, const PhoneHub* hub) {
  PhoneSettingsSnapshot s;
  s.feed = phoneFeedLine(settings, facts);
  s.signIn = settings.phoneEnabled && facts.hasSync && !facts.signedIn;
  s.clearAll = facts.items > 0;
  s.lan = phoneLanLine(settings, facts, state.addresses);
  s.lanRows = settings.phoneLan;
  // With the Wi-Fi switch off, the phones, the pair button's text and the firewall row keep their
  // defaults, as lanRows says they do not show.
  if (s.lanRows) {
    for (const PairedPhone& phone : facts.phones)
      s.phones.append({.id = phone.id, .name = phone.name, .subtitle = pairedPhoneSubtitle(phone)});
    s.pairButton = facts.phones.isEmpty() ? QStringLiteral("Pair a phone") : QStringLiteral("Pair another phone");
    s.firewall = phoneFirewallRow(state);
  }
  // Clamped as a 64-bit value before it is narrowed to int, so a huge stored number cannot wrap: 0
  // gives 1 and 9 gives 6.
  s.widgetMax = static_cast<int>(std::clamp<std::int64_t>(settings.phoneWidgetMax, 1, kPhoneWidgetMaxChoices));
  // A stored number of hours that is not among the choices, such as 5, leaves the default in
  // place; 48 matches and is kept.
  s.keepHours = PhoneHub::kDefaultKeepHours;
  for (const auto& [hours, label] : kPhoneKeepChoices)
    if (settings.phoneKeepHours == hours) s.keepHours = hours;
  s.choicesSubtitle = phoneChoicesSummary(settings) +
                      QStringLiteral(". Pop up, only show under Phone, make a to-do, or hide, app by app.");
  s.readOutRow = settings.phoneSpeak;
  if (s.readOutRow) s.readOutSubtitle = phoneReadOutSummary(settings, hub);
  return s;
}

}  // namespace mp
