#pragma once

#include "core/refresh/refresh_sources.h"
#include "core/sync/sync_service.h"

namespace mp {

// The sync service as "refresh everything" drives it.
class SyncServiceRefresh final : public SyncRefresh {
 public:
  explicit SyncServiceRefresh(SyncService& sync) : _sync(sync) {}

  bool signedIn() const override { return _sync.signedIn(); }
  QCoro::Task<> syncNow() override { return _sync.syncNow(); }
  std::optional<QString> lastError() const override { return _sync.lastError(); }

 private:
  SyncService& _sync;
};

}  // namespace mp
