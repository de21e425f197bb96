#pragma once

#include "core/collections/state_data.h"
#include "core/time/scheduler.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <optional>

namespace mp {

namespace test {
struct AppStateInternals;
}

class ChangeQueue;
class HttpClient;

// The calendar sources and their subscriptions: linking and removing a
// source, fetching a linked calendar's address into its events, and the
// refresh timers of each source.
class CalendarSubscriptions {
  friend struct test::AppStateInternals;

 public:
  // Linked calendars are fetched through `http`.
  CalendarSubscriptions(StateData& data, ChangeQueue& changes, HttpClient& http);
  ~CalendarSubscriptions();
  CalendarSubscriptions(const CalendarSubscriptions&) = delete;
  CalendarSubscriptions& operator=(const CalendarSubscriptions&) = delete;

  // The source "local" cannot be deleted.
  void upsertSource(CalendarSourcePtr source);
  // Removes the source, its events and its refresh timers.
  void deleteSource(CalendarSourcePtr source);
  // Fetches the source's address and replaces its events; the error text, or
  // none on success. On failure only the source's `lastError` changes. `fresh`
  // asks the account server's calendar bridge for a fresh copy. One fetch of
  // a source runs at a time: asked again for the same address meanwhile, it
  // answers with the running one's result; for another address, it starts
  // when the running one has ended.
  QCoro::Task<std::optional<QString>> syncSource(CalendarSourcePtr source, bool fresh = false);
  // Fetches every enabled linked calendar at once, fresh; one line
  // "<name>: <error>" per failure, in the order of the sources.
  QCoro::Task<QStringList> refreshCalendars();

  // (Re)creates the refresh timers of one calendar source.
  void arm(const CalendarSourcePtr& source);
  // Drops the refresh timers of the source `id`.
  void disarm(const QString& id);
  // Drops the timers of sources no longer listed and re-arms every listed one.
  void rearmAll();
  void stop();

 private:
  struct Running;
  QCoro::Task<std::optional<QString>> _fetchAndStore(CalendarSourcePtr source, QString url, bool fresh);
  // Replaces the events of the source `sourceId` by `fetched`, after the others.
  void _putInPlace(const QString& sourceId, QList<CalendarEventPtr> fetched);

  StateData& _data;
  ChangeQueue& _changes;
  HttpClient& _http;
  // Calendar source id -> its refresh timer.
  std::map<QString, std::unique_ptr<Timer>> _timers;
  // Calendar source id -> its first fetch after arming, when it is due.
  std::map<QString, std::unique_ptr<Timer>> _firstFetchTimers;
  // Calendar source id -> its fetch under way.
  std::map<QString, std::shared_ptr<Running>> _running;
  // Expires with this object: a fetch whose answer or read ends after it touches nothing of it.
  const std::shared_ptr<int> _life = std::make_shared<int>(0);
};

}  // namespace mp
