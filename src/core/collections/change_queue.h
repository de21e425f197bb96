#pragma once

#include "core/collections/collection.h"

#include <QString>
#include <QtGlobal>

#include <optional>

namespace mp {

// History entries beyond this many (the newest stay) are dropped.
inline constexpr qsizetype kHistoryLimit = 30000;

// The optional parts of ChangeQueue::log.
struct LogOptions {
  QString detail;
  // Notify listeners after logging (logging alone does not).
  bool notify = false;
  // What the entry is about: an item id, an alert reference or an alert key.
  std::optional<QString> ref;
};

// The tail every changing operation of the state's services shares, in one
// order on the UI thread: log to the history, queue the saves of the changed
// collections, notify listeners once, then re-plan alerts. The state owns it.
class ChangeQueue {
 public:
  virtual ~ChangeQueue() = default;

  // Queues the saves of `saved`, notifies once, then re-plans alerts when `replan`.
  virtual void commit(Collections saved, bool replan) = 0;
  // Queues the save of each collection in `saved`, telling no one.
  virtual void save(Collections saved) = 0;
  // Tells listeners that `changed` changed, saving nothing.
  virtual void notify(Collections changed) = 0;
  // Adds a history entry (trimmed texts; nothing when both are blank), drops
  // entries past `historyKeepDays` and beyond the newest kHistoryLimit, and
  // queues the history save; notifies only with `options.notify`.
  virtual void log(const QString& kind, const QString& title, const LogOptions& options) = 0;
  // True, recording now, when no edit of `id` was logged in the last 900 s.
  virtual bool editDue(const QString& id) = 0;
  // Loading has finished: before it nothing is planned or armed.
  virtual bool loaded() const = 0;
};

}  // namespace mp
