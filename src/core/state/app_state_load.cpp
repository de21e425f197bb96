#include "core/state/app_state.h"

#include "core/alerts/alert_engine.h"

#include "core/async/spawn.h"
#include "core/collections/built_in_records.h"
#include "core/habits/habits.h"
#include "core/json/stored_list.h"
#include "core/settings/settings_migrations.h"
#include "core/shopping/shopping.h"
#include "core/store/file_worker.h"
#include "core/store/store.h"

#include <algorithm>

namespace mp {

namespace {

// Hands a parsed document back to the file worker to be freed there: tearing
// down a large document costs about as much as reading the records from it,
// and its memory belongs to the worker's heap.
void freeOnWorker(Json&& document) {
  auto holder = std::make_shared<Json>(std::move(document));
  spawn(FileWorker::instance().run<void>([holder] { *holder = Json(); }), QStringLiteral("state: freeing a document"));
}

// Reads a stored list, then lets the worker free the document. Records that
// cannot be read are kept in `unreadable`, to be written back as they were.
template <class R, class Ptr = std::shared_ptr<R>>
QList<Ptr> takeRecords(Json&& document, const char* what, Json& unreadable) {
  unreadable = Json::array();
  QList<Ptr> records = readStoredRecords<R, Ptr>(document, what, &unreadable);
  freeOnWorker(std::move(document));
  return records;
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
  // Every read is queued at once, so the file worker parses the next document
  // while this thread turns the previous one into records. The history, whose
  // many small entries take longest to turn into records, is read early, so
  // the wait after the last parse is short. The collections do not depend on
  // each other and nothing is notified until the end, so the order is free.
  auto settingsRead = store->read(documentKey(Collection::settings), Store::Shape::Object);
  auto profilesRead = store->read(documentKey(Collection::profiles), Store::Shape::List);
  auto listsRead = store->read(documentKey(Collection::lists), Store::Shape::List);
  auto historyRead = store->read(documentKey(Collection::history), Store::Shape::List);
  auto remindersRead = store->read(documentKey(Collection::reminders), Store::Shape::List);
  auto notesRead = store->read(documentKey(Collection::notes), Store::Shape::List);
  auto sourcesRead = store->read(documentKey(Collection::sources), Store::Shape::List);
  auto eventsRead = store->read(documentKey(Collection::events), Store::Shape::List);
  auto alertStateRead = store->read(documentKey(Collection::alertState), Store::Shape::Object);

  Json document = co_await std::move(settingsRead);
  _data.settings = std::make_shared<Settings>(Settings::fromJson(document.is_object() ? document : Json()));
  if (migrateReadOuts(*_data.settings)) _saveSettings();

  document = co_await std::move(profilesRead);
  _data.profiles = takeRecords<AlertProfile>(std::move(document), "alert profile", _unreadable[documentKey(Collection::profiles)]);
  addMissing(_data.profiles, AlertProfile::defaults());

  document = co_await std::move(listsRead);
  _data.lists = takeRecords<ReminderList>(std::move(document), "list", _unreadable[documentKey(Collection::lists)]);
  if (_data.lists.isEmpty())
    for (ReminderList& list : ReminderList::defaults()) _data.lists.append(std::make_shared<ReminderList>(std::move(list)));
  addMissing(_data.lists, ReminderList::extras());

  document = co_await std::move(historyRead);
  _data.history = takeRecords<HistoryEntry, HistoryEntryPtr>(std::move(document), "history entry", _unreadable[documentKey(Collection::history)]);
  std::stable_sort(_data.history.begin(), _data.history.end(),
                   [](const HistoryEntryPtr& a, const HistoryEntryPtr& b) { return a->at > b->at; });

  document = co_await std::move(remindersRead);
  _data.reminders = takeRecords<Reminder>(std::move(document), "reminder", _unreadable[documentKey(Collection::reminders)]);
  document = co_await std::move(notesRead);
  _data.notes = takeRecords<Note>(std::move(document), "note", _unreadable[documentKey(Collection::notes)]);

  document = co_await std::move(sourcesRead);
  _data.sources = takeRecords<CalendarSource>(std::move(document), "calendar source", _unreadable[documentKey(Collection::sources)]);
  if (_data.sources.isEmpty()) _data.sources.append(std::make_shared<CalendarSource>(localCalendar()));

  document = co_await std::move(eventsRead);
  _data.events = takeRecords<CalendarEvent>(std::move(document), "event", _unreadable[documentKey(Collection::events)]);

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
