/*
 * Hands snapshots and incoming changes to _sync, and whole exports and imports to _backup,
 * returning their results unchanged; both must be set first.
 */
#include "core/state/app_state.h"

#include "core/sync/backup.h"
#include "core/sync/sync_bridge.h"

namespace mp {

SyncSnapshot AppState::syncSnapshot() const { return _sync->syncSnapshot(); }
QList<SyncFailure> AppState::applyRemote(const QList<SyncChange>& batch) { return _sync->applyRemote(batch); }
Json AppState::exportAll() const { return _backup->exportAll(); }
std::string AppState::exportAllText(int indent) const { return _backup->exportText(indent); }
int AppState::importAll(const Json& document) { return _backup->importAll(document); }

}  // namespace mp
