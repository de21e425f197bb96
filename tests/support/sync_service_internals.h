#pragma once

#include "core/sync/sync_service.h"

namespace mp::test {

// Puts a sync service in a given state without a server, for screens that
// only show it (galleries). Tests of behaviour drive the real service instead.
struct SyncServiceInternals {
  static void show(SyncService& s, SyncStatus status, const QString& name, const QString& email,
                   std::optional<Time> lastSync = std::nullopt, std::optional<QString> error = std::nullopt) {
    s._status = status;
    s._name = name;
    s._email = email;
    s._lastSync = lastSync;
    s._lastError = std::move(error);
    emit s.changed();
  }
};

}  // namespace mp::test
