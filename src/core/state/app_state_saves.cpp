#include "core/state/app_state.h"

#include "core/alerts/alert_engine.h"

#include "core/json/stored_list.h"
#include "core/store/store.h"

namespace mp {

namespace {

void write(Store& store, Collection c, Json value) {
  const CollectionInfo& row = collectionInfo(c);
  store.write(row.key, std::move(value), row.saveDelay);
}

void write(Store& store, Collection c, Store::Producer producer) {
  const CollectionInfo& row = collectionInfo(c);
  store.write(row.key, std::move(producer), row.saveDelay);
}

}  // namespace

void AppState::_saveSettings() { write(*store, Collection::settings, _data.settings->toJson()); }
void AppState::_saveProfiles() { write(*store, Collection::profiles, jsonArrayOf(_data.profiles, _unreadable[documentKey(Collection::profiles)])); }
void AppState::_saveLists() { write(*store, Collection::lists, jsonArrayOf(_data.lists, _unreadable[documentKey(Collection::lists)])); }
void AppState::_saveReminders() {
  // Converted when the write runs (on this thread, as the reminders are as
  // then): one conversion of the whole list per burst of changes rather than
  // one per operation, which would cost every tick of a dose tens of
  // milliseconds on a long-used folder.
  write(*store, Collection::reminders, Store::Producer([reminders = _data.reminders, unreadable = _unreadable[documentKey(Collection::reminders)]] {
    return jsonArrayOf(reminders, unreadable);
  }));
}
void AppState::_saveNotes() {
  // As the reminders: a note editor stores at every pause in typing, and the
  // whole list converted each time would cost milliseconds per keystroke burst.
  write(*store, Collection::notes, Store::Producer([notes = _data.notes, unreadable = _unreadable[documentKey(Collection::notes)]] {
    return jsonArrayOf(notes, unreadable);
  }));
}
void AppState::_saveSources() { write(*store, Collection::sources, jsonArrayOf(_data.sources, _unreadable[documentKey(Collection::sources)])); }
void AppState::_saveEvents() {
  // A linked calendar may hold hundreds of thousands of events: their text is
  // made on the file worker, from the list as it is now (a copy of the list is
  // a shared handle; listed events are replaced, never changed in place).
  const CollectionInfo& row = collectionInfo(Collection::events);
  store->writeText(row.key, [events = _data.events, unreadable = _unreadable[documentKey(Collection::events)]] {
    return compactArrayTextOf(events, unreadable);
  }, row.saveDelay);
}

void AppState::_saveHistory() {
  // Entries never change once made, so the list as it is now can be converted
  // when the write runs: one conversion per burst of log calls, not one each.
  write(*store, Collection::history, Store::Producer([entries = _data.history, unreadable = _unreadable[documentKey(Collection::history)]] {
    return jsonArrayOf(entries, unreadable);
  }));
}

void AppState::_save(Collections saved) {
  if (saved.testFlag(Collection::settings)) _saveSettings();
  if (saved.testFlag(Collection::profiles)) _saveProfiles();
  if (saved.testFlag(Collection::lists)) _saveLists();
  if (saved.testFlag(Collection::reminders)) _saveReminders();
  if (saved.testFlag(Collection::notes)) _saveNotes();
  if (saved.testFlag(Collection::sources)) _saveSources();
  if (saved.testFlag(Collection::events)) _saveEvents();
  if (saved.testFlag(Collection::history)) _saveHistory();
  if (saved.testFlag(Collection::alertState)) _alerts->save();
}

}  // namespace mp
