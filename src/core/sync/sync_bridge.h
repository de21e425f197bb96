#pragma once

#include "core/collections/state_data.h"
#include "core/sync/sync_change.h"
#include "core/sync/sync_record.h"

#include <QList>

namespace mp {

class AlertEngine;
class CalendarSubscriptions;
class ChangeQueue;
class Shopping;

// What the sync rounds see of the state: every synchronised record as it is
// here, and a received batch applied through the change queue.
class SyncBridge {
 public:
  SyncBridge(StateData& data, ChangeQueue& changes, AlertEngine& alerts, CalendarSubscriptions& calendars,
             Shopping& shopping);

  // Every synchronised record with its change time and JSON, built fresh.
  SyncSnapshot syncSnapshot() const;
  // Applies a batch received from the account server, each change under its
  // own guard, then saves each touched collection once, notifies once and
  // re-plans. Returns the changes it could not apply (they kept what they had);
  // a batch that touched nothing saves, notifies and plans nothing.
  QList<SyncFailure> applyRemote(const QList<SyncChange>& batch);

 private:
  StateData& _data;
  ChangeQueue& _changes;
  AlertEngine& _alerts;
  CalendarSubscriptions& _calendars;
  Shopping& _shopping;
};

}  // namespace mp
