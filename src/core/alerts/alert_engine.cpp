/*
 * Keeps the engine's lifetime, its stored state and the profile lookup that firing uses. The state
 * lives in one shared object that is changed in place, so a queued write and the engine see the
 * same data.
 */
#include "core/alerts/alert_engine.h"

#include "core/collections/change_queue.h"
#include "core/collections/collection.h"
#include "core/store/store.h"

namespace mp {

AlertEngine::AlertEngine(const StateData& data, ChangeQueue& changes, AlertedItems& items, Store& store,
                         SoundEngine& sound, Habits& habits, DesktopPorts ports)
    : _data(data), _changes(changes), _items(items), _store(store), _sound(sound), _habits(habits), _ports(ports) {}

// Timer callbacks hold a bare pointer to the engine, so none may run after it.
AlertEngine::~AlertEngine() { stop(); }

void AlertEngine::stop() {
  _alertTimer.stop();
  _nagTimer.stop();
  _pruneTimer.stop();
}

// Assigns into the shared object instead of replacing it: a write already queued then stores the
// restored state.
void AlertEngine::restore(AlertState state) { *_state = std::move(state); }

void AlertEngine::save() {
  // Written from the live state when the disk write runs.
  const CollectionInfo& row = collectionInfo(Collection::alertState);
  _store.write(row.key, Store::Producer([alerts = _state] { return alerts->toJson(); }), row.saveDelay);
}

AlertProfile AlertEngine::profile(const QString& id) const {
  const auto withId = [this](const QString& wanted) -> const AlertProfile* {
    for (const AlertProfilePtr& p : _data.profiles)
      if (p->id == wanted) return p.get();
    return nullptr;
  };
  if (const AlertProfile* p = withId(id)) return *p;
  if (const AlertProfile* p = withId(_data.settings->defaultProfileId)) return *p;
  if (!_data.profiles.isEmpty()) return *_data.profiles.first();
  // Loading always adds the built-in profiles; before that, the standard one stands in.
  return AlertProfile::defaults()[2];
}

void AlertEngine::toggleOccurrenceDone(const QString& occurrenceKey) {
  // A zero from the erase means the key was absent, so it is added. Nothing is saved here.
  if (!_state->doneOcc.erase(occurrenceKey)) _state->doneOcc.insert(occurrenceKey);
}

}  // namespace mp
