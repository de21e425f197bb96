/*
 * Normalizes the account server's base address, taken from a setting or a compile-time macro.
 */
#include "core/sync/account_server_address.h"

namespace mp {

QString builtInAccountServer() { return QStringLiteral(MP_ACCOUNT_SERVER); }

QString accountServerAddress(const QString& setting) {
  QString address = setting.trimmed();
  if (address.isEmpty()) address = builtInAccountServer();
  // The built-in address is stripped here too; for "a//", end goes from 3 to 1.
  qsizetype end = address.size();
  while (end > 0 && address.at(end - 1) == u'/') --end;
  address.truncate(end);
  return address;
}

}  // namespace mp
