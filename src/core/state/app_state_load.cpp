#include "core/state/app_state.h"

#include "core/habits/habits.h"
#include "core/json/stored_list.h"
#include "core/settings/settings_migrations.h"
#include "core/shopping/shopping.h"
#include "core/state/state_keys.h"
#include "core/store/store.h"

#include <algorithm>

namespace mp {

namespace {

// Appends each of `builtIns` whose id the list does not hold, in their order.
template <class R>
void addMissing(QList<std::shared_ptr<R>>& list, std::vector<R> builtIns) {
  for (R& builtIn : builtIns) {
    const bool present =
        std::any_of(list.cbegin(), list.cend(), [&](const std::shared_ptr<R>& r) { return r->id == builtIn.id; });
    if (!present) list.append(std::make_shared<R>(std::move(builtIn)));
  }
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
  // Every read is queued at once so the file worker parses one document while
  // this thread turns the previous one into records.
  auto settingsRead = store->read(StateKeys::settings);
  auto profilesRead = store->read(StateKeys::profiles);
  auto listsRead = store->read(StateKeys::lists);
  auto remindersRead = store->read(StateKeys::reminders);
  auto notesRead = store->read(StateKeys::notes);
  auto sourcesRead = store->read(StateKeys::sources);
  auto eventsRead = store->read(StateKeys::events);
  auto historyRead = store->read(StateKeys::history);
  auto alertStateRead = store->read(StateKeys::alertState);

  {
    const Json document = co_await std::move(settingsRead);
    settings = std::make_shared<Settings>(Settings::fromJson(document.is_object() ? document : Json()));
    if (migrateReadOuts(*settings)) _saveSettings();
  }

  profiles = readStoredRecords<AlertProfile>(co_await std::move(profilesRead), "alert profile");
  addMissing(profiles, AlertProfile::defaults());

  lists = readStoredRecords<ReminderList>(co_await std::move(listsRead), "list");
  if (lists.isEmpty())
    for (ReminderList& list : ReminderList::defaults()) lists.append(std::make_shared<ReminderList>(std::move(list)));
  addMissing(lists, ReminderList::extras());

  reminders = readStoredRecords<Reminder>(co_await std::move(remindersRead), "reminder");
  notes = readStoredRecords<Note>(co_await std::move(notesRead), "note");

  sources = readStoredRecords<CalendarSource>(co_await std::move(sourcesRead), "calendar source");
  if (sources.isEmpty()) sources.append(std::make_shared<CalendarSource>(localCalendar()));

  events = readStoredRecords<CalendarEvent>(co_await std::move(eventsRead), "event");
  history = readStoredRecords<HistoryEntry, HistoryEntryPtr>(co_await std::move(historyRead), "history entry");
  std::stable_sort(history.begin(), history.end(),
                   [](const HistoryEntryPtr& a, const HistoryEntryPtr& b) { return a->at > b->at; });

  const Json alertDocument = co_await std::move(alertStateRead);
  const bool alertStateEmpty = !alertDocument.is_object() || alertDocument.empty();
  *_alertState = AlertState::fromJson(alertDocument);

  co_await habits->load();
  co_await shopping->load();

  loaded = true;
  if (reminders.isEmpty() && notes.isEmpty() && alertStateEmpty) _seedWelcome();
  _pruneFired();
}

}  // namespace mp
