#include "core/state/app_state.h"

#include "core/json/stored_list.h"
#include "core/state/state_keys.h"
#include "core/store/store.h"

namespace mp {

namespace {

constexpr Duration kSaveDelay = milliseconds(600);
constexpr Duration kHistorySaveDelay = seconds(2);

}  // namespace

void AppState::_saveSettings() { store->write(StateKeys::settings, settings->toJson(), kSaveDelay); }
void AppState::_saveProfiles() { store->write(StateKeys::profiles, jsonArrayOf(profiles, _unreadable[StateKeys::profiles]), kSaveDelay); }
void AppState::_saveLists() { store->write(StateKeys::lists, jsonArrayOf(lists, _unreadable[StateKeys::lists]), kSaveDelay); }
void AppState::_saveReminders() { store->write(StateKeys::reminders, jsonArrayOf(reminders, _unreadable[StateKeys::reminders]), kSaveDelay); }
void AppState::_saveNotes() { store->write(StateKeys::notes, jsonArrayOf(notes, _unreadable[StateKeys::notes]), kSaveDelay); }
void AppState::_saveSources() { store->write(StateKeys::sources, jsonArrayOf(sources, _unreadable[StateKeys::sources]), kSaveDelay); }
void AppState::_saveEvents() { store->write(StateKeys::events, jsonArrayOf(events, _unreadable[StateKeys::events]), kSaveDelay); }

void AppState::_saveHistory() {
  // Entries never change once made, so the list as it is now can be converted
  // when the write runs: one conversion per burst of log calls, not one each.
  store->write(StateKeys::history, Store::Producer([entries = history, unreadable = _unreadable[StateKeys::history]] {
                 return jsonArrayOf(entries, unreadable);
               }),
               kHistorySaveDelay);
}

void AppState::_saveAlertState() {
  // Written from the live state when the disk write runs.
  store->write(StateKeys::alertState, Store::Producer([alerts = _alertState] { return alerts->toJson(); }),
               kSaveDelay);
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
  if (saved.testFlag(Collection::alertState)) _saveAlertState();
}

}  // namespace mp
