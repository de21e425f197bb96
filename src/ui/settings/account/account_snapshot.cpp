/*
 * Turns the sync service's state into ready-made texts, icons and colours for the account section.
 * accountFacts() copies the service's answers into a plain struct, accountSnapshot() works out the
 * card from that struct, and deviceRows() does the same for the device list's JSON.
 */
#include "ui/settings/account/account_snapshot.h"

#include "core/format/date_time_format.h"
#include "core/json/json_read.h"
#include "core/sync/sync_service.h"

namespace mp {

AccountFacts accountFacts(const SyncService& sync) {
  return {sync.signedIn(), sync.status(), sync.lastError(), sync.lastSync(), sync.name(), sync.email()};
}

namespace {

// The order matters: a running sync hides an earlier error, and an error hides the time of the
// last sync.
QString statusLine(const AccountFacts& f) {
  if (f.status == SyncStatus::syncing) return QStringLiteral("Syncing…");
  if (f.status == SyncStatus::error) return f.error.value_or(QStringLiteral("Sync problem"));
  if (f.lastSync) return QStringLiteral("Synced ") + fmtRelative(*f.lastSync);
  return QStringLiteral("Not synced yet");
}

}  // namespace

AccountSnapshot accountSnapshot(const AccountFacts& f) {
  AccountSnapshot s;
  s.signedIn = f.signedIn;
  if (!f.signedIn) {
    s.signingIn = f.status == SyncStatus::signingIn;
    s.error = f.error.value_or(QString());
    return s;
  }
  s.status = statusLine(f);
  const QString shown = f.name.isEmpty() ? f.email : f.name;
  // A first character outside the 16-bit range takes two QChars, so both halves are kept; "anna"
  // gives "A".
  s.avatar = shown.isEmpty() ? QStringLiteral("?") : shown.left(shown.front().isHighSurrogate() ? 2 : 1).toUpper();
  s.title = shown;
  s.subtitle = f.name.isEmpty() ? s.status : f.email + QStringLiteral(" · ") + s.status;
  s.spinner = f.status == SyncStatus::syncing;
  if (!s.spinner) {
    const bool failed = f.status == SyncStatus::error;
    s.statusIcon = failed ? QStringLiteral("cloud_off") : QStringLiteral("cloud_done");
    s.statusColor = failed ? kAccountRed : kAccountGreen;
  }
  return s;
}

// Each entry gives one row in the same order; one that is no object, or lacks the fields, still
// shows as "Device" with a time counted from 0 ms.
QList<DeviceRow> deviceRows(const QList<Json>& devices) {
  QList<DeviceRow> rows;
  for (const Json& d : devices) {
    const Json* device = d.is_object() ? findField(d, "device") : nullptr;
    const QString name = device && !device->is_null() ? textFormOf(*device) : QString();
    const Json* seen = d.is_object() ? findField(d, "last_seen") : nullptr;
    const double ms = seen && seen->is_number() ? seen->get<double>() : 0;
    rows.append({name.isEmpty() ? QStringLiteral("Device") : name,
                 QStringLiteral("Last seen ") + fmtRelative(Time::fromMs(static_cast<std::int64_t>(ms)))});
  }
  return rows;
}

}  // namespace mp
