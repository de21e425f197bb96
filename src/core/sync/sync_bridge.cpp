#include "core/sync/sync_bridge.h"

#include "core/alerts/alert_engine.h"
#include "core/calendar/calendar_subscriptions.h"
#include "core/collections/change_queue.h"
#include "core/collections/collection.h"
#include "core/json/json_read.h"
#include "core/logging/log_categories.h"
#include "core/records/alert_profile.h"
#include "core/shopping/shopping.h"
#include "core/time/clock.h"

#include <QSet>

#include <algorithm>
#include <exception>
#include <optional>

namespace mp {

// build: on its own: backup.cpp beside it has a kLocalSource of its own.
namespace {

const QString kInbox = QStringLiteral("inbox");
const QString kLocalSource = QStringLiteral("local");
const QString kClearedKind = QStringLiteral("cleared");
// A "cleared" entry older than this many whole hours no longer clears an alert here.
constexpr std::int64_t kClearedFreshHours = 48;

template <class Ptr>
void addRecords(SyncCollection& into, const QList<Ptr>& records) {
  into.reserve(static_cast<std::size_t>(records.size()));
  for (const Ptr& r : records) into.insert_or_assign(r->id, SyncRecord::copyOf(r->updatedAt.ms(), *r));
}

template <class Ptr>
Ptr findById(const QList<Ptr>& list, const QString& id) {
  for (const Ptr& p : list)
    if (p->id == id) return p;
  return nullptr;
}

// Reads the received record before anything changes, so a record that cannot
// be read leaves the collection as it was.
template <class R>
std::optional<R> readReceived(const std::optional<Json>& data) {
  if (!data) return std::nullopt;
  return R::fromJson(*data);
}

// Removes every record with `id` and appends the received one, if any.
template <class R>
void replaceById(QList<std::shared_ptr<R>>& list, const QString& id, std::optional<R> received) {
  list.removeIf([&](const std::shared_ptr<R>& r) { return r->id == id; });
  if (received) list.append(std::make_shared<R>(std::move(*received)));
}

bool isBuiltInProfileId(const QString& id) {
  static const QSet<QString> ids = [] {
    QSet<QString> out;
    for (const AlertProfile& p : AlertProfile::defaults()) out.insert(p.id);
    return out;
  }();
  return ids.contains(id);
}

Json withoutDeviceLocalKeys(Json settings) {
  for (std::string_view key : Settings::deviceLocalKeys()) settings.erase(std::string(key));
  return settings;
}

// Applies the changes of one received batch to the state's memory and keeps
// what saving afterwards needs: the collections the batch touched.
class RemoteBatch {
 public:
  RemoteBatch(StateData& data, AlertEngine& alerts, CalendarSubscriptions& calendars, Shopping& shopping)
      : _data(data), _alerts(alerts), _calendars(calendars), _shopping(shopping) {}

  // Applies one change; throws, leaving that record as it was, when it cannot.
  void apply(const SyncChange& change) {
    const std::optional<Collection> which = collectionBySyncName(change.collection);
    if (which) switch (*which) {
        case Collection::reminders:
          _reminder(change.id, change.data);
          break;
        case Collection::notes:
          replaceById(_data.notes, change.id, readReceived<Note>(change.data));
          break;
        case Collection::events:
          replaceById(_data.events, change.id, readReceived<CalendarEvent>(change.data));
          break;
        case Collection::lists:
          if (change.data || change.id != kInbox)
            replaceById(_data.lists, change.id, readReceived<ReminderList>(change.data));
          break;
        case Collection::profiles:
          if (change.data || !isBuiltInProfileId(change.id))
            replaceById(_data.profiles, change.id, readReceived<AlertProfile>(change.data));
          break;
        case Collection::sources:
          _source(change.id, change.data);
          break;
        case Collection::settings:
          if (change.data) _settings(*change.data);
          break;
        case Collection::shopping:
          _shopping.applyRemote(change.id, change.data);
          break;
        case Collection::history:
          if (change.data) _history(change.id, *change.data);
          break;
        case Collection::alertState:
          break;
      }
    // A collection not known here is accepted and does nothing, like the ignored
    // deletions above: each still counts as touched.
    touched.insert(change.collection);
  }

  QSet<QString> touched;

 private:
  void _reminder(const QString& id, const std::optional<Json>& data) {
    const ReminderPtr old = findById(_data.reminders, id);
    std::optional<Reminder> received = readReceived<Reminder>(data);
    // Still open with the same due and snooze time: its ringing alert rings on.
    // Any other change silences the item's alerts here too.
    const bool keepAlerts = received && !received->done && !received->deleted &&
                            received->due == (old ? old->due : std::nullopt) &&
                            received->snoozedUntil == (old ? old->snoozedUntil : std::nullopt);
    replaceById(_data.reminders, id, std::move(received));
    if (!keepAlerts) _alerts.clearAlertsFor(id);
  }

  void _source(const QString& id, const std::optional<Json>& data) {
    if (!data) {
      if (id == kLocalSource) return;
      _data.sources.removeIf([&](const CalendarSourcePtr& s) { return s->id == id; });
      // Events of linked calendars never travel, but they go with their source.
      _data.events.removeIf([&](const CalendarEventPtr& e) { return e->sourceId == id; });
      _calendars.disarm(id);
      touched.insert(syncName(Collection::events));
      return;
    }
    auto received = std::make_shared<CalendarSource>(CalendarSource::fromJson(*data));
    const CalendarSourcePtr old = findById(_data.sources, id);
    // When and how this computer last fetched the calendar stays its own.
    if (old) {
      received->lastSync = old->lastSync;
      received->lastError = old->lastError;
    }
    const bool rearm = !old || old->url != received->url || old->enabled != received->enabled;
    _data.sources.removeIf([&](const CalendarSourcePtr& s) { return s->id == id; });
    _data.sources.append(received);
    if (rearm) _calendars.arm(received);
  }

  void _settings(const Json& data) {
    requireObject(data, "settings");
    const Json current = _data.settings->toJson();
    Json merged = current;
    for (const auto& [key, value] : data.items()) merged[key] = value;
    for (std::string_view key : Settings::deviceLocalKeys()) {
      const auto here = current.find(key);
      if (here != current.end()) merged[std::string(key)] = *here;
    }
    _data.settings = std::make_shared<Settings>(Settings::fromJson(merged));
  }

  void _history(const QString& id, const Json& data) {
    if (!_historyIds) {
      _historyIds.emplace();
      _historyIds->reserve(_data.history.size() + 64);
      for (const HistoryEntryPtr& h : _data.history) _historyIds->insert(h->id);
    }
    if (_historyIds->contains(id)) return;
    auto entry = std::make_shared<const HistoryEntry>(HistoryEntry::fromJson(data));
    if (_historyIds->contains(entry->id)) return;
    if (entry->kind == kClearedKind && entry->ref && !entry->ref->isEmpty()) {
      // Whole hours since the entry; one stamped in the future counts as new.
      const std::int64_t hours = (now().ms() - entry->at.ms()) / 3'600'000;
      if (hours < kClearedFreshHours) _alerts.clearedElsewhere(*entry->ref);
    }
    _historyIds->insert(id);
    _historyIds->insert(entry->id);
    _data.history.append(std::move(entry));
  }

  StateData& _data;
  AlertEngine& _alerts;
  CalendarSubscriptions& _calendars;
  Shopping& _shopping;
  // Made on the first received entry: batches of thousands meet tens of thousands of entries.
  std::optional<QSet<QString>> _historyIds;
};

}  // namespace

SyncBridge::SyncBridge(StateData& data, ChangeQueue& changes, AlertEngine& alerts, CalendarSubscriptions& calendars,
                       Shopping& shopping)
    : _data(data), _changes(changes), _alerts(alerts), _calendars(calendars), _shopping(shopping) {}

SyncSnapshot SyncBridge::syncSnapshot() const {
  SyncSnapshot snapshot;
  addRecords(snapshot.add(syncName(Collection::reminders)), _data.reminders);
  addRecords(snapshot.add(syncName(Collection::notes)), _data.notes);

  SyncCollection& localEvents = snapshot.add(syncName(Collection::events));
  localEvents.reserve(static_cast<std::size_t>(_data.events.size()));
  for (const CalendarEventPtr& e : _data.events)
    if (e->sourceId == kLocalSource) localEvents.insert_or_assign(e->id, SyncRecord::copyOf(e->updatedAt.ms(), *e));

  // Lists, profiles and sources keep no change time of their own.
  SyncCollection& listRecords = snapshot.add(syncName(Collection::lists));
  for (const ReminderListPtr& l : _data.lists) listRecords.insert_or_assign(l->id, SyncRecord(0, l->toJson()));
  SyncCollection& profileRecords = snapshot.add(syncName(Collection::profiles));
  for (const AlertProfilePtr& p : _data.profiles) profileRecords.insert_or_assign(p->id, SyncRecord(0, p->toJson()));
  SyncCollection& sourceRecords = snapshot.add(syncName(Collection::sources));
  for (const CalendarSourcePtr& s : _data.sources) {
    // Each device fetches a linked calendar itself; when and how that went is its own.
    Json json = s->toJson();
    json.erase("lastSync");
    json.erase("lastError");
    sourceRecords.insert_or_assign(s->id, SyncRecord(0, std::move(json)));
  }

  snapshot.add(syncName(Collection::settings)).insert_or_assign(kSettingsSyncRecord,
                                             SyncRecord(0, withoutDeviceLocalKeys(_data.settings->toJson())));

  SyncCollection& shoppingRecords = snapshot.add(syncName(Collection::shopping));
  for (auto& [id, record] : _shopping.snapshot())
    shoppingRecords.insert_or_assign(id, SyncRecord(record.first, std::move(record.second)));
  return snapshot;
}

QList<SyncFailure> SyncBridge::applyRemote(const QList<SyncChange>& batch) {
  QList<SyncFailure> failures;
  RemoteBatch applied(_data, _alerts, _calendars, _shopping);
  for (const SyncChange& change : batch) {
    try {
      applied.apply(change);
    } catch (const std::exception& e) {
      const QString error = QString::fromUtf8(e.what());
      qCWarning(lcSync, "sync: could not apply %s/%s: %s", qUtf8Printable(change.collection),
                   qUtf8Printable(change.id), qUtf8Printable(error));
      failures.append({change.collection, change.id, error});
    }
  }
  const QSet<QString>& touched = applied.touched;
  if (touched.isEmpty()) return failures;

  Collections saved;
  for (const QString& name : touched)
    if (const std::optional<Collection> c = collectionBySyncName(name)) saved |= *c;
  if (saved.testFlag(Collection::history)) {
    std::stable_sort(_data.history.begin(), _data.history.end(),
                     [](const HistoryEntryPtr& a, const HistoryEntryPtr& b) { return a->at > b->at; });
    if (_data.history.size() > kHistoryLimit) _data.history.resize(kHistoryLimit);
  }
  _changes.save(saved & ~Collections(Collection::shopping));
  // Saved without its change callback: the state notifies once, below.
  if (saved.testFlag(Collection::shopping)) _shopping.saveAfterSync();
  _changes.notify(saved);
  _alerts.reschedule(false);
  return failures;
}

}  // namespace mp
