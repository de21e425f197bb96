#include "core/state/app_state.h"

#include "core/alerts/alert_engine.h"
#include "core/collections/built_in_records.h"
#include "core/habits/habits.h"
#include "core/settings/settings_migrations.h"
#include "core/shopping/shopping.h"
#include "core/store/store.h"
#include "core/store/stored_records.h"

#include <algorithm>

namespace mp {

namespace {

// Takes a list read by loadStoredRecords: its records, and the elements that
// did not read, to be written back as they were.
template <class Ptr>
QList<Ptr> takeRecords(StoredRecords<Ptr>&& read, Json& unreadable) {
  unreadable = std::move(read.unreadable);
  return std::move(read.records);
}

CalendarSource localCalendar() {
  return CalendarSource{
      .id = QStringLiteral("local"),
      .name = QStringLiteral("My calendar"),
      .kind = CalendarKind::local,
      .url = QString(),
      .color = 0xFF6C8CFF,
      .enabled = true,
      .alerts = true,
      .refreshMinutes = 30,
  };
}

}  // namespace

QCoro::Task<> AppState::_load() {
  // Every read is queued at once; the file worker turns the lists into records
  // element by element, so no document's whole tree is ever held. The
  // collections do not depend on each other and nothing is notified until the
  // end, so the order is free.
  auto settingsRead = store->read(documentKey(Collection::settings), Store::Shape::Object);
  auto profilesRead = loadStoredRecords<AlertProfile>(store, documentKey(Collection::profiles), "alert profile");
  auto listsRead = loadStoredRecords<ReminderList>(store, documentKey(Collection::lists), "list");
  auto historyRead = loadStoredRecords<HistoryEntry, HistoryEntryPtr>(store, documentKey(Collection::history), "history entry");
  auto remindersRead = loadStoredRecords<Reminder>(store, documentKey(Collection::reminders), "reminder");
  auto notesRead = loadStoredRecords<Note>(store, documentKey(Collection::notes), "note");
  auto sourcesRead = loadStoredRecords<CalendarSource>(store, documentKey(Collection::sources), "calendar source");
  auto eventsRead = loadStoredRecords<CalendarEvent>(store, documentKey(Collection::events), "event");
  auto alertStateRead = store->read(documentKey(Collection::alertState), Store::Shape::Object);

  Json document = co_await std::move(settingsRead);
  _data.settings = std::make_shared<Settings>(Settings::fromJson(document.is_object() ? document : Json()));
  if (migrateReadOuts(*_data.settings)) _saveSettings();

  auto profiles = co_await std::move(profilesRead);
  _data.profiles = takeRecords(std::move(profiles), _unreadable[documentKey(Collection::profiles)]);
  addMissing(_data.profiles, AlertProfile::defaults());

  auto lists = co_await std::move(listsRead);
  _data.lists = takeRecords(std::move(lists), _unreadable[documentKey(Collection::lists)]);
  if (_data.lists.isEmpty())
    for (ReminderList& list : ReminderList::defaults()) _data.lists.append(std::make_shared<ReminderList>(std::move(list)));
  addMissing(_data.lists, ReminderList::extras());

  auto history = co_await std::move(historyRead);
  _data.history = takeRecords(std::move(history), _unreadable[documentKey(Collection::history)]);
  const auto newestFirst = [](const HistoryEntryPtr& a, const HistoryEntryPtr& b) { return a->at > b->at; };
  // Stored newest first as a rule: then the order is only checked.
  if (!std::is_sorted(_data.history.begin(), _data.history.end(), newestFirst))
    std::stable_sort(_data.history.begin(), _data.history.end(), newestFirst);

  auto reminders = co_await std::move(remindersRead);
  _data.reminders = takeRecords(std::move(reminders), _unreadable[documentKey(Collection::reminders)]);
  auto notes = co_await std::move(notesRead);
  _data.notes = takeRecords(std::move(notes), _unreadable[documentKey(Collection::notes)]);

  auto sources = co_await std::move(sourcesRead);
  _data.sources = takeRecords(std::move(sources), _unreadable[documentKey(Collection::sources)]);
  if (_data.sources.isEmpty()) _data.sources.append(std::make_shared<CalendarSource>(localCalendar()));

  auto events = co_await std::move(eventsRead);
  _data.events = takeRecords(std::move(events), _unreadable[documentKey(Collection::events)]);

  document = co_await std::move(alertStateRead);
  const bool alertStateEmpty = !document.is_object() || document.empty();
  _alerts->restore(AlertState::fromJson(document));

  co_await habits->load();
  co_await shopping->load();

  _loaded = true;
  if (_data.reminders.isEmpty() && _data.notes.isEmpty() && alertStateEmpty) _seedWelcome();
  _alerts->pruneFired();
}

}  // namespace mp
