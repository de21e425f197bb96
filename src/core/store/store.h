#pragma once

#include "core/async/completion.h"
#include "core/json/json.h"
#include "core/time/scheduler.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <map>
#include <string>
#include <memory>
#include <variant>
#include <vector>

namespace mp {

// A folder of JSON documents, one file per key, each read whole and rewritten
// whole. Writes are debounced per key (the latest value wins), run one at a
// time per key on the file worker, and replace the document through
// "K.json.tmp" after copying the old one to "K.json.bak", so a crash never
// leaves a torn document. All calls come from the UI thread.
class Store : public std::enable_shared_from_this<Store> {
 public:
  // Builds the value when the disk write runs, for callers that hand over live data.
  using Producer = std::function<Json()>;
  // Builds the document's compact JSON text on the file worker when the write
  // runs, from data nothing changes meanwhile.
  using TextProducer = std::function<std::string()>;

  static constexpr Duration kDefaultDelay = milliseconds(600);

  // The data folder: the application-support folder followed by "data".
  static QString dataFolder();
  // Opens the store on the data folder, creating it when missing.
  static QCoro::Task<std::shared_ptr<Store>> open();
  // Opens the store on `folder`, creating it with its parents when missing.
  static QCoro::Task<std::shared_ptr<Store>> at(QString folder);

  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  // The folder, for callers that keep files of their own beside the documents.
  const QString& dir() const { return _dir; }

  // What a document's top level must be, for read to take it.
  enum class Shape { Any, Object, List };

  // The document of `key`, else its backup, else null. Pending values are not
  // seen. A document that cannot be read, or is not of `shape`, is renamed
  // "K.json.damaged-<time>", with one line on stderr, and never becomes the backup.
  QCoro::Task<Json> read(QString key, Shape shape = Shape::Any);
  // The elements of the list `key`, as read(key, Shape::List) gives them, each
  // handed to `element` as soon as it is read, so the whole document is never
  // held. Runs beside the file worker, alongside other such reads: only for
  // loading, while nothing writes `key`. A long list is read in several parts
  // at once, each on its own thread: `start` first says how many, then each
  // part's elements come in order with its number, and the parts in order
  // make the list. When the document turns out unreadable part way, `start`
  // runs again (with 1) and the backup's elements follow. With `text`, each
  // element read from the document's text is first offered to it as that
  // text; when it returns true it has taken the element and `element` does
  // not see it.
  QCoro::Task<> readEach(QString key, std::function<void(int parts)> start,
                         std::function<void(int part, Json&&)> element,
                         std::function<bool(int part, std::string_view)> text = {});

  // Makes `value` the pending value of `key` and (re)arms its timer; returns at once.
  void write(const QString& key, Json value, Duration delay = kDefaultDelay);
  void write(const QString& key, Producer producer, Duration delay = kDefaultDelay);
  // As write, for a document so large that even building its tree would hold
  // the UI thread: `text` runs on the file worker and is freed there.
  void writeText(const QString& key, TextProducer text, Duration delay = kDefaultDelay);

  // Writes every pending value now, key after key, then waits for the writes in
  // flight. Every key is tried even when one fails; ends with the first failure.
  QCoro::Task<> flush();

 private:
  struct Passkey {};
  friend QCoro::Task<> flushAllStores();

 public:
  Store(Passkey, QString dir);

 private:
  struct TextOnWorker {
    TextProducer make;
  };
  using Value = std::variant<Json, Producer, TextOnWorker>;
  struct Pending {
    QString key;
    Value value;
  };

  void _put(const QString& key, Value value, Duration delay);
  void _stopTimer(const QString& key);
  QCoro::Task<> _flushOne(QString key);
  QCoro::Task<> _writeOne(QString key);
  // Flushes every pending key, going on after a failure; ends with the first
  // one once everything was tried.
  QCoro::Task<> _flushAll();
  QString _file(const QString& key) const;

  QString _dir;
  std::map<QString, std::unique_ptr<Timer>> _timers;
  std::vector<Pending> _pending;  // in the order keys were first made pending
  std::map<QString, Completion> _inFlight;
};

// Opens a store on the folder at `path` (see Store::at).
QCoro::Task<std::shared_ptr<Store>> openStoreIn(QString path);

// Writes every pending value of every open store and waits for every write in
// flight, for quit, termination signals and the end of the desktop session.
// Every key is tried even when one fails; ends with the first failure, if any.
QCoro::Task<> flushAllStores();

}  // namespace mp
