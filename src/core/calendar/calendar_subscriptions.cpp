#include "core/calendar/calendar_subscriptions.h"

#include "core/async/background.h"
#include "core/async/completion.h"
#include "core/async/spawn.h"
#include "core/calendar/calendar_feed.h"
#include "core/calendar/event_queries.h"
#include "core/collections/change_queue.h"
#include "core/collections/upsert_by_id.h"
#include "core/store/file_worker.h"
#include "core/time/clock.h"

#include <QSet>

#include <algorithm>
#include <exception>
#include <utility>

namespace mp {

namespace {

const QString kLocalSource = QStringLiteral("local");
const QString kNewCalendar = QStringLiteral("New calendar");
constexpr Duration kFirstFetchDelay = seconds(3);
constexpr Duration kFirstFetchStagger = seconds(2);
constexpr int kMinRefreshMinutes = 5;

// A timed fetch: its failure is kept on the source, nothing waits for it.
QCoro::Task<> timedSync(CalendarSubscriptions* subscriptions, CalendarSourcePtr source) {
  QCoro::Task<std::optional<QString>> syncing = subscriptions->syncSource(std::move(source));
  co_await std::move(syncing);
}

// Each event in a handle of its own, in order.
QList<CalendarEventPtr> eventHandles(QList<CalendarEvent> events) {
  QList<CalendarEventPtr> handles;
  handles.reserve(events.size());
  for (CalendarEvent& e : events) handles.append(std::make_shared<CalendarEvent>(std::move(e)));
  return handles;
}

}  // namespace

// A fetch of one source under way: a feed of 200,000 events takes about half a
// gigabyte while it is read, so the same source is never read twice at once.
struct CalendarSubscriptions::Running {
  QString url;
  Completion done;
  std::optional<QString> result;
};

CalendarSubscriptions::CalendarSubscriptions(StateData& data, ChangeQueue& changes, HttpClient& http)
    : _data(data), _changes(changes), _http(http) {}

CalendarSubscriptions::~CalendarSubscriptions() { stop(); }

void CalendarSubscriptions::stop() {
  for (auto& [id, timer] : _timers) timer->stop();
  for (auto& [id, timer] : _firstFetchTimers) timer->stop();
}

void CalendarSubscriptions::disarm(const QString& id) {
  _timers.erase(id);
  _firstFetchTimers.erase(id);
}

void CalendarSubscriptions::rearmAll() {
  QSet<QString> kept;
  for (const CalendarSourcePtr& s : _data.sources) kept.insert(s->id);
  const auto gone = [&](const auto& timer) { return !kept.contains(timer.first); };
  std::erase_if(_timers, gone);
  std::erase_if(_firstFetchTimers, gone);
  for (const CalendarSourcePtr& s : _data.sources) arm(s);
}

void CalendarSubscriptions::upsertSource(CalendarSourcePtr source) {
  const bool isNew = !upsertById(_data.sources, source);
  arm(source);
  if (isNew) _changes.log(QStringLiteral("calendar"), QStringLiteral("Linked ") + source->name, {});
  _changes.commit(Collection::sources, true);
}

void CalendarSubscriptions::deleteSource(CalendarSourcePtr source) {
  const QString id = source->id;
  if (id == kLocalSource) return;
  _data.sources.removeIf([&](const CalendarSourcePtr& s) { return s->id == id; });
  _data.events.removeIf([&](const CalendarEventPtr& e) { return e->sourceId == id; });
  disarm(id);
  _changes.log(QStringLiteral("calendar"), QStringLiteral("Removed ") + source->name, {});
  _changes.commit(Collection::sources | Collection::events, true);
}

QCoro::Task<std::optional<QString>> CalendarSubscriptions::syncSource(CalendarSourcePtr source, bool fresh) {
  if (source->kind != CalendarKind::ics) co_return std::nullopt;
  const QString id = source->id;
  const QString url = source->url.trimmed();
  const std::weak_ptr<int> life = _life;
  for (auto it = _running.find(id); it != _running.end(); it = _running.find(id)) {
    const std::shared_ptr<Running> running = it->second;
    co_await running->done;
    if (running->url == url) co_return running->result;
    if (life.expired()) co_return std::nullopt;
  }
  const auto running = std::make_shared<Running>(Running{url, {}, std::nullopt});
  _running[id] = running;
  QCoro::Task<std::optional<QString>> fetching = _fetchAndStore(std::move(source), url, fresh);
  running->result = co_await std::move(fetching);
  if (!life.expired()) _running.erase(id);
  running->done.finish();
  co_return running->result;
}

QCoro::Task<std::optional<QString>> CalendarSubscriptions::_fetchAndStore(CalendarSourcePtr source, QString url, bool fresh) {
  const QString id = source->id;
  // Only a listed source can be deleted or re-addressed meanwhile; one not in
  // the list (an address checked before it is saved) keeps its answer.
  const bool listed = sourceWithId(_data.sources, id) != nullptr;

  const std::weak_ptr<int> life = _life;

  std::optional<IcsParseResult> read;
  QString failure;
  try {
    read = co_await fetchCalendar(_http, url, fresh, id);
  } catch (const std::exception& e) {
    failure = QString::fromUtf8(e.what());
  }
  if (life.expired()) co_return std::nullopt;

  // A feed of 200,000 events takes a third of a second to put in handles.
  QList<CalendarEventPtr> fetched;
  if (read) {
    QCoro::Task<> handing = runInBackground([&read, &fetched] { fetched = eventHandles(std::move(read->events)); },
                                            QStringLiteral("Calendar read"));
    co_await std::move(handing);
    if (life.expired()) co_return std::nullopt;
  }

  // The source may have been deleted or given another address while the
  // answer was on its way: then the answer belongs to nothing.
  const CalendarSourcePtr stored = sourceWithId(_data.sources, id);
  if (listed && (!stored || stored->url.trimmed() != url)) co_return std::nullopt;
  // The object the fetch was asked for, and the one in the collection if a
  // later upsert replaced it.
  QList<CalendarSourcePtr> targets{source};
  if (stored && stored != source && stored->url.trimmed() == url) targets.append(stored);

  if (!read) {
    for (const CalendarSourcePtr& s : targets) s->lastError = failure;
    _changes.commit(Collection::sources, false);
    co_return failure;
  }

  _putInPlace(id, std::move(fetched));
  const Time at = now();
  for (const CalendarSourcePtr& s : targets) {
    s->lastSync = at;
    s->lastError = std::nullopt;
    if ((s->name.isEmpty() || s->name == kNewCalendar) && read->calendarName) s->name = *read->calendarName;
  }
  _changes.commit(Collection::events | Collection::sources, true);
  co_return std::nullopt;
}

void CalendarSubscriptions::_putInPlace(const QString& sourceId, QList<CalendarEventPtr> fetched) {
  QList<CalendarEventPtr> events;
  events.reserve(_data.events.size() + fetched.size());
  for (const CalendarEventPtr& e : _data.events)
    if (e->sourceId != sourceId) events.append(e);
  events.append(std::move(fetched));
  // The events replaced are freed on the worker: a large feed's take a while.
  FileWorker::instance().discard(std::exchange(_data.events, std::move(events)));
}

QCoro::Task<QStringList> CalendarSubscriptions::refreshCalendars() {
  QList<CalendarSourcePtr> due;
  for (const CalendarSourcePtr& s : _data.sources)
    if (s->kind == CalendarKind::ics && s->enabled && !s->url.isEmpty()) due.append(s);
  // All fetches start before the first is awaited, so they run side by side.
  std::vector<QCoro::Task<std::optional<QString>>> running;
  running.reserve(due.size());
  for (const CalendarSourcePtr& s : due) running.push_back(syncSource(s, /*fresh=*/true));
  QStringList failures;
  for (qsizetype i = 0; i < due.size(); ++i) {
    const std::optional<QString> error = co_await std::move(running[static_cast<std::size_t>(i)]);
    if (error) failures.append(due[i]->name + QStringLiteral(": ") + *error);
  }
  co_return failures;
}

void CalendarSubscriptions::arm(const CalendarSourcePtr& source) {
  const QString id = source->id;
  _timers.erase(id);
  // A re-armed source decides its first fetch afresh, so edits in a row fetch once.
  _firstFetchTimers.erase(id);
  if (source->kind != CalendarKind::ics || !source->enabled || source->url.isEmpty()) return;

  auto fetch = [this, source] { spawn(timedSync(this, source), QStringLiteral("Calendar refresh")); };
  const bool stale = !source->lastSync || wholeMinutes(now() - *source->lastSync) >= source->refreshMinutes;
  if (stale) {
    const auto at = std::find_if(_data.sources.cbegin(), _data.sources.cend(), [&](const CalendarSourcePtr& s) { return s->id == id; });
    const qsizetype position = at == _data.sources.cend() ? -1 : at - _data.sources.cbegin();
    auto first = std::make_unique<Timer>();
    first->start(kFirstFetchDelay + kFirstFetchStagger * position, fetch);
    _firstFetchTimers[id] = std::move(first);
  }
  auto periodic = std::make_unique<Timer>();
  periodic->startPeriodic(minutes(std::max(source->refreshMinutes, kMinRefreshMinutes)), fetch);
  _timers[id] = std::move(periodic);
}

}  // namespace mp
