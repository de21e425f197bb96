#include "core/store/store.h"

#include "core/async/spawn.h"
#include "core/store/durable_file.h"
#include "core/store/file_worker.h"
#include "core/store/list_parts.h"

#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <string_view>

namespace mp {

namespace {

constexpr unsigned kFolderMode = 0700;
constexpr unsigned kDocumentMode = 0600;

// Every store alive in the process, for flushAllStores. UI thread only.
std::vector<Store*>& openStores() {
  static std::vector<Store*> stores;
  return stores;
}

// The first character of JSON text after white space: '{' for an object, '[' for a list.
char leadOf(std::string_view text) {
  const auto at = text.find_first_not_of(" \t\r\n");
  return at == std::string_view::npos ? '\0' : text[at];
}

// The document at `file`, when it is one that parseJson reads and of the same
// shape as `replacement` (an object or a list), the one that will replace it.
FileRead readStoredDocument(const QString& file, std::string_view replacement) {
  FileRead read = readRegularFile(file);
  if (read.status != FileRead::Status::Read) return read;
  const std::string_view old(read.bytes.constData(), static_cast<std::size_t>(read.bytes.size()));
  const char lead = leadOf(replacement);
  if ((lead == '{' || lead == '[') && leadOf(old) != lead)
    return FileRead{FileRead::Status::Refused, {}, QStringLiteral("it holds another kind of value")};
  if (!isReadableJson(read.bytes))
    return FileRead{FileRead::Status::Refused, {}, QStringLiteral("it is not readable JSON")};
  return read;
}

// The disk part of a write of the compact text of a document; runs on the file worker.
void writeDocumentText(const QString& file, const std::string& text, const QString& stamp) {
  const QString tmp = file + QStringLiteral(".tmp");
  writeFile(tmp, QByteArray::fromRawData(text.data(), static_cast<qsizetype>(text.size())), kDocumentMode);
  // Only a readable document becomes the backup: a damaged one would replace
  // the last good copy. A damaged one is set aside instead of being replaced.
  const FileRead old = readStoredDocument(file, text);
  if (old.status == FileRead::Status::Read) {
    try {
      const QString bak = file + QStringLiteral(".bak");
      // Only read when the document is damaged, so it need not reach the disk first.
      writeFile(bak + QStringLiteral(".tmp"), old.bytes, kDocumentMode, Flush::Later);
      replaceFile(bak + QStringLiteral(".tmp"), bak);
    } catch (const FileError&) {
      // The backup is a convenience; the new document matters more.
    }
  } else if (old.status == FileRead::Status::Refused) {
    setAsideDamaged(file, stamp, old.problem, "store");
  }
  replaceFile(tmp, file);
}

void writeDocument(const QString& file, Json value, const QString& stamp) {
  const std::string text = dumpCompact(value);
  value = Json();  // free the copy here, not on the UI thread
  writeDocumentText(file, text, stamp);
}

bool hasShape(const Json& value, Store::Shape shape) {
  switch (shape) {
    case Store::Shape::Object: return value.is_object();
    case Store::Shape::List: return value.is_array();
    case Store::Shape::Any: break;
  }
  return !value.is_discarded();
}

// The disk part of a read; runs on the file worker. A document that cannot be
// read, or holds a value of another shape, is set aside and its backup read instead.
Json readDocument(const QString& file, Store::Shape shape, const QString& stamp) {
  FileRead read = readRegularFile(file);
  if (read.status == FileRead::Status::Read) {
    Json value = parseJson(read.bytes);
    if (hasShape(value, shape)) return value;
    read.problem = value.is_discarded() ? QStringLiteral("it is not readable JSON")
                                        : QStringLiteral("it holds another kind of value");
  }
  if (read.status != FileRead::Status::Missing) setAsideDamaged(file, stamp, read.problem, "store");
  if (const auto backup = readWholeFile(file + QStringLiteral(".bak"))) {
    Json value = parseJson(*backup);
    if (hasShape(value, shape)) return value;
  }
  return Json();
}

}  // namespace

Store::Store(Passkey, QString dir) : _dir(std::move(dir)) { openStores().push_back(this); }

Store::~Store() { std::erase(openStores(), this); }

QString Store::dataFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/data");
}

QCoro::Task<std::shared_ptr<Store>> Store::open() {
  auto opening = at(dataFolder());
  co_return co_await std::move(opening);
}

QCoro::Task<std::shared_ptr<Store>> Store::at(QString folder) {
  const QString path = QFileInfo(folder).absoluteFilePath();
  auto making = FileWorker::instance().run<void>([path] { makeFolder(path, kFolderMode); });
  co_await std::move(making);
  co_return std::make_shared<Store>(Passkey{}, path);
}

QCoro::Task<std::shared_ptr<Store>> openStoreIn(QString path) {
  auto opening = Store::at(std::move(path));
  co_return co_await std::move(opening);
}

QString Store::_file(const QString& key) const { return _dir + QLatin1Char('/') + key + QStringLiteral(".json"); }

QCoro::Task<> Store::readEach(QString key, std::function<void(int)> start, std::function<void(int, Json&&)> element,
                              std::function<bool(int, std::string_view)> text) {
  const QString file = _file(key);
  auto reading = FileWorker::instance().runBeside<void>([file, start, element, text, stamp = damageStamp()] {
    const FileRead read = readRegularFile(file);
    if (read.status == FileRead::Status::Read) {
      if (const auto runs = ElementRuns::cut(read.bytes, partsToRead(read.bytes.size()))) {
        start(runs->size());
        if (readAtOnce(*runs, element, text)) return;
      }
    }
    // Not an array, unreadable or missing: read as a whole, which sets a damaged one aside.
    start(1);
    Json list = readDocument(file, Shape::List, stamp);
    if (list.is_array())
      for (Json& e : list) element(0, std::move(e));
  });
  co_await std::move(reading);
}

QCoro::Task<Json> Store::read(QString key, Shape shape) {
  const QString file = _file(key);
  auto reading = FileWorker::instance().run<Json>(
      [file, shape, stamp = damageStamp()] { return readDocument(file, shape, stamp); });
  co_return co_await std::move(reading);
}

void Store::write(const QString& key, Json value, Duration delay) { _put(key, std::move(value), delay); }

void Store::write(const QString& key, Producer producer, Duration delay) { _put(key, std::move(producer), delay); }

void Store::writeText(const QString& key, TextProducer text, Duration delay) {
  _put(key, TextOnWorker{std::move(text)}, delay);
}

void Store::_put(const QString& key, Value value, Duration delay) {
  auto it = std::find_if(_pending.begin(), _pending.end(), [&](const Pending& p) { return p.key == key; });
  if (it != _pending.end()) {
    if (auto* old = std::get_if<Json>(&it->value)) FileWorker::instance().discard(std::move(*old));
    if (auto* old = std::get_if<TextOnWorker>(&it->value)) FileWorker::instance().discard(std::move(old->make));
    it->value = std::move(value);
  }
  else
    _pending.push_back({key, std::move(value)});
  auto& timer = _timers[key];
  if (!timer) timer = std::make_unique<Timer>();
  timer->start(delay, [this, key] { spawn(_flushOne(key), QStringLiteral("store: writing \"%1\"").arg(key)); });
}

void Store::_stopTimer(const QString& key) { _timers.erase(key); }

QCoro::Task<> Store::_flushOne(QString key) {
  const auto self = shared_from_this();
  _stopTimer(key);
  const auto found = _inFlight.find(key);
  const Completion previous = found != _inFlight.end() ? found->second : Completion::finished();
  Completion mine;
  _inFlight.insert_or_assign(key, mine);

  try {
    co_await previous;
  } catch (...) {
    // The next write runs whether the previous one failed or not.
  }
  std::exception_ptr failure;
  try {
    auto writing = _writeOne(key);
    co_await std::move(writing);
  } catch (...) {
    failure = std::current_exception();
  }

  if (const auto it = _inFlight.find(key); it != _inFlight.end() && it->second == mine) _inFlight.erase(it);
  mine.finish(failure);
  if (failure) std::rethrow_exception(failure);
}

QCoro::Task<> Store::_writeOne(QString key) {
  const auto it = std::find_if(_pending.begin(), _pending.end(), [&](const Pending& p) { return p.key == key; });
  if (it == _pending.end()) co_return;  // an earlier write already took the latest value
  Value value = std::move(it->value);
  _pending.erase(it);

  const QString file = _file(key);
  if (auto* text = std::get_if<TextOnWorker>(&value)) {
    // The producer holds what it writes from: it is dropped on the worker too.
    auto make = std::make_shared<TextProducer>(std::move(text->make));
    auto writing = FileWorker::instance().run<void>([make, file, stamp = damageStamp()] {
      const std::string written = (*make)();
      *make = nullptr;
      writeDocumentText(file, written, stamp);
    });
    co_await std::move(writing);
    co_return;
  }
  // A shared holder lets the worker take the value and free it there.
  auto holder = std::make_shared<Json>(std::holds_alternative<Json>(value) ? std::move(std::get<Json>(value))
                                                                           : std::get<Producer>(value)());
  auto writing = FileWorker::instance().run<void>(
      [holder, file, stamp = damageStamp()] { writeDocument(file, std::move(*holder), stamp); });
  co_await std::move(writing);
}

QCoro::Task<> Store::flush() { return _flushAll(); }

QCoro::Task<> Store::_flushAll() {
  const auto self = shared_from_this();
  std::vector<QString> keys;
  keys.reserve(_pending.size());
  for (const Pending& p : _pending) keys.push_back(p.key);

  std::exception_ptr firstFailure;
  for (const QString& key : keys) {
    try {
      auto writing = _flushOne(key);
      co_await std::move(writing);
    } catch (...) {
      if (!firstFailure) firstFailure = std::current_exception();
    }
  }

  std::vector<Completion> inFlight;
  for (const auto& [key, completion] : _inFlight) inFlight.push_back(completion);
  for (const Completion& c : inFlight) {
    try {
      co_await c;
    } catch (...) {
      // Failures of writes already under way belong to whoever started them.
    }
  }
  if (firstFailure) std::rethrow_exception(firstFailure);
}

QCoro::Task<> flushAllStores() {
  std::vector<std::shared_ptr<Store>> stores;
  for (Store* s : openStores())
    if (auto p = s->weak_from_this().lock()) stores.push_back(std::move(p));

  std::exception_ptr firstFailure;
  for (const auto& store : stores) {
    try {
      auto flushing = store->_flushAll();
      co_await std::move(flushing);
    } catch (...) {
      if (!firstFailure) firstFailure = std::current_exception();
    }
  }
  if (firstFailure) std::rethrow_exception(firstFailure);
}

}  // namespace mp
