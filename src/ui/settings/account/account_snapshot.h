#pragma once

#include "core/json/json.h"
#include "core/sync/sync_status.h"
#include "core/time/time.h"
#include "ui/theme/argb.h"

#include <QList>
#include <QString>

#include <optional>

namespace mp {

class SyncService;

// What the account section reads of the sync service.
struct AccountFacts {
  bool signedIn = false;
  SyncStatus status = SyncStatus::signedOut;
  std::optional<QString> error;
  std::optional<Time> lastSync;
  QString name;
  QString email;
};
AccountFacts accountFacts(const SyncService& sync);

inline constexpr Argb kAccountGreen = 0xFF3DD68C;
inline constexpr Argb kAccountRed = 0xFFFF5C6C;

// The account card, signed in or not.
struct AccountSnapshot {
  bool signedIn = false;

  // Signed in: the account row.
  QString status;     // "Syncing…", the error, "Synced …" or "Not synced yet"
  QString avatar;     // the shown name's first letter in capitals, or "?"
  QString title;      // the name, else the e-mail address
  QString subtitle;   // "email · status" with a name, else the status alone
  bool spinner = false;
  QString statusIcon;  // cloud_done (green) or cloud_off (red) when not syncing
  Argb statusColor = 0;

  // Signed out: the sign-in card.
  bool signingIn = false;
  QString error;  // red under the card; empty: none
};
AccountSnapshot accountSnapshot(const AccountFacts& facts);

// One row of the devices dialog.
struct DeviceRow {
  QString title;     // "device", else "Device"
  QString subtitle;  // "Last seen " and how long ago
};
QList<DeviceRow> deviceRows(const QList<Json>& devices);

}  // namespace mp
