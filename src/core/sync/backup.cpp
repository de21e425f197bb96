#include "core/sync/backup.h"

#include "core/calendar/calendar_subscriptions.h"
#include "core/collections/built_in_records.h"
#include "core/collections/change_queue.h"
#include "core/collections/collection.h"
#include "core/json/json_read.h"
#include "core/json/stored_list.h"
#include "core/shopping/shopping.h"
#include "core/time/clock.h"

#include <QDateTime>

namespace mp {

namespace {

const QString kLocalSource = QStringLiteral("local");

// Local time as YYYY-MM-DDTHH:MM:SS.mmm, three more digits when the microseconds are not zero.
QString exportTimeText(Time at) {
  QString text = at.local().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz"));
  const std::int64_t micros = ((at.us() % 1000) + 1000) % 1000;
  if (micros != 0) text += QStringLiteral("%1").arg(micros, 3, 10, QLatin1Char('0'));
  return text;
}

// The records of the list under `key` (absent or null: none), each read by its
// record's reader. A part that is not a list fails the whole restore; an
// element that does not read is appended to `unreadable` as it was.
template <class R>
QList<std::shared_ptr<R>> readBackupList(const Json& document, const char* key, Json& unreadable) {
  QList<std::shared_ptr<R>> records;
  readStoredList<R>(
      readList(document, key), key, [&](R record) { records.append(std::make_shared<R>(std::move(record))); },
      &unreadable);
  return records;
}

// The lists that always exist: the inbox and the lists the kinds file into.
std::vector<ReminderList> builtInLists() {
  std::vector<ReminderList> lists = ReminderList::extras();
  lists.insert(lists.begin(), ReminderList::defaults().front());
  return lists;
}

}  // namespace

Backup::Backup(StateData& data, ChangeQueue& changes, CalendarSubscriptions& calendars, Shopping& shopping,
               std::map<QString, Json>& unreadable)
    : _data(data), _changes(changes), _calendars(calendars), _shopping(shopping), _unreadable(unreadable) {}

namespace {

constexpr auto kEveryBackupRecord = [](const auto&) { return true; };

// Builds the document as one tree.
struct BackupTree {
  Json document = Json::object();
  void value(const char* key, Json value) { document[key] = std::move(value); }
  template <class Ptr, class Wanted>
  void list(const char* key, const QList<Ptr>& records, Wanted wanted) {
    Json array = Json::array();
    for (const Ptr& r : records)
      if (wanted(*r)) array.push_back(r->toJson());
    document[key] = std::move(array);
  }
};

// Writes the document's text as dumpPretty would, one record at a time.
struct BackupText {
  explicit BackupText(int indent) : indent(indent), step(static_cast<std::size_t>(indent), ' ') { out = "{"; }

  void key(const char* name) {
    out += first ? "\n" : ",\n";
    first = false;
    out += step;
    out += '"';
    out += name;
    out += "\": ";
  }
  // `text` continued at `margin` after each of its line breaks.
  void nested(const std::string& text, const std::string& margin) {
    std::size_t from = 0;
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', from)) {
      out.append(text, from, at + 1 - from);
      out += margin;
      from = at + 1;
    }
    out.append(text, from, std::string::npos);
  }
  void value(const char* name, const Json& value) {
    key(name);
    nested(dumpPretty(value, indent), step);
  }
  template <class Ptr, class Wanted>
  void list(const char* name, const QList<Ptr>& records, Wanted wanted) {
    key(name);
    const std::string margin = step + step;
    bool any = false;
    for (const Ptr& r : records) {
      if (!wanted(*r)) continue;
      out += any ? ",\n" : "[\n";
      any = true;
      out += margin;
      nested(dumpPretty(r->toJson(), indent), margin);
    }
    out += any ? "\n" + step + "]" : std::string("[]");
  }
  std::string finish() {
    out += first ? "}" : "\n}";
    return std::move(out);
  }

  int indent;
  std::string step;
  std::string out;
  bool first = true;
};

}  // namespace

template <class Sink>
void Backup::writeParts(Sink& sink) const {
  sink.value("app", "Mirel Pindle");
  sink.value("version", 1);
  sink.value("exportedAt", toUtf8(exportTimeText(now())));
  sink.value("settings", _data.settings->toJson());
  sink.list("profiles", _data.profiles, kEveryBackupRecord);
  sink.list("lists", _data.lists, kEveryBackupRecord);
  sink.list("reminders", _data.reminders, kEveryBackupRecord);
  sink.list("notes", _data.notes, kEveryBackupRecord);
  sink.list("sources", _data.sources, kEveryBackupRecord);
  // Events of linked calendars are fetched again from their addresses.
  sink.list("events", _data.events, [](const CalendarEvent& e) { return e.sourceId == kLocalSource; });
  sink.value("shopping", _shopping.exportJson());
}

Json Backup::exportAll() const {
  BackupTree tree;
  writeParts(tree);
  return std::move(tree.document);
}

std::string Backup::exportText(int indent) const {
  BackupText text(indent);
  writeParts(text);
  return text.finish();
}

int Backup::importAll(const Json& document) {
  requireObject(document, "backup");

  // Every part is read before anything changes.
  const Json* settingsPart = findField(document, "settings");
  Settings restored = settingsPart ? Settings::fromJson(requireObject(*settingsPart, "settings")) : Settings();
  std::map<QString, Json> unreadable;
  auto restoredProfiles = readBackupList<AlertProfile>(document, "profiles", unreadable[documentKey(Collection::profiles)]);
  auto restoredLists = readBackupList<ReminderList>(document, "lists", unreadable[documentKey(Collection::lists)]);
  auto restoredReminders = readBackupList<Reminder>(document, "reminders", unreadable[documentKey(Collection::reminders)]);
  auto restoredNotes = readBackupList<Note>(document, "notes", unreadable[documentKey(Collection::notes)]);
  auto restoredSources = readBackupList<CalendarSource>(document, "sources", unreadable[documentKey(Collection::sources)]);
  auto restoredEvents = readBackupList<CalendarEvent>(document, "events", unreadable[documentKey(Collection::events)]);
  const Json* shoppingPart = findField(document, "shopping");
  if (shoppingPart) requireObject(*shoppingPart, "shopping");

  // The shopping list checks its part in full before it changes anything, so
  // it goes first: a part it refuses still leaves everything as it was.
  if (shoppingPart) _shopping.importJson(*shoppingPart);

  // A backup file must not redirect where this computer sends its account token.
  restored.syncServer = _data.settings->syncServer;
  _data.settings = std::make_shared<Settings>(std::move(restored));
  // Records of the backup that do not read are kept as they were, beside the
  // ones of the collection they join (replaced ones go with their collection).
  int keptAside = 0;
  const auto keep = [&](const QString& key, bool replaced) {
    Json& kept = _unreadable[key];
    if (replaced || !kept.is_array()) kept = Json::array();
    Json& aside = unreadable[key];
    if (!aside.is_array()) return;
    keptAside += static_cast<int>(aside.size());
    for (Json& record : aside) kept.push_back(std::move(record));
  };
  keep(documentKey(Collection::profiles), !restoredProfiles.isEmpty());
  keep(documentKey(Collection::lists), !restoredLists.isEmpty());
  keep(documentKey(Collection::reminders), true);
  keep(documentKey(Collection::notes), true);
  keep(documentKey(Collection::sources), !restoredSources.isEmpty());
  keep(documentKey(Collection::events), true);
  if (!restoredProfiles.isEmpty()) _data.profiles = std::move(restoredProfiles);
  if (!restoredLists.isEmpty()) _data.lists = std::move(restoredLists);
  // Planning and new reminders rely on these, as after loading.
  addMissing(_data.profiles, AlertProfile::defaults());
  addMissing(_data.lists, builtInLists());
  _data.reminders = std::move(restoredReminders);
  _data.notes = std::move(restoredNotes);
  if (!restoredSources.isEmpty()) _data.sources = std::move(restoredSources);
  _data.events = std::move(restoredEvents);

  const Collections replaced = Collection::settings | Collection::profiles | Collection::lists |
                                Collection::reminders | Collection::notes | Collection::sources | Collection::events;
  // The refresh timers follow the restored sources before listeners hear of them.
  _calendars.rearmAll();
  _changes.commit(replaced, true);
  return keptAside;
}

}  // namespace mp
