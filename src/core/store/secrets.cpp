/*
 * Keeps the user's secrets in memory and mirrors them to one JSON file whose values are sealed and
 * then Base64-encoded. open() loads the file on the worker through loadEntries and decode; get()
 * and has() answer from memory alone; set() changes memory first and then has the worker write the
 * whole file through encode. The protector is used inside worker jobs only, which run one at a
 * time. Members that cannot be decoded travel along in Loaded and return to the file with each
 * save.
 */
#include "core/store/secrets.h"

#include "core/json/json.h"
#include "core/store/durable_file.h"
#include "core/store/file_worker.h"

#include <algorithm>
#include <cstdio>

namespace mp {

namespace {

constexpr unsigned kSecretsMode = 0600;

// Reads what can be read of the file; runs on the file worker. Members that
// cannot be decoded are kept as they were, to be written back; a file that
// cannot be read at all is set aside.
Secrets::Loaded loadEntries(const QString& file, Protector& protector, const QString& stamp) {
  Secrets::Loaded loaded;
  FileRead read = readRegularFile(file);
  if (read.status == FileRead::Status::Missing) return loaded;
  // A file that was refused becomes a null value here, so it takes the same path below as one with
  // broken JSON; only the reason differs.
  Json doc = read.status == FileRead::Status::Read ? parseJson(read.bytes) : Json();
  if (!doc.is_object()) {
    setAsideDamaged(file, stamp, read.problem.isEmpty() ? QStringLiteral("it is not readable JSON") : read.problem,
                    "secrets");
    // Starts out empty; the old content remains in the file set aside.
    return loaded;
  }
  loaded = Secrets::decode(std::move(doc), protector);
  if (!loaded.undecodable.empty())
    std::fprintf(stderr, "secrets: %zu stored secrets cannot be read here; they are kept as they are\n",
                 loaded.undecodable.size());
  return loaded;
}

// Replaces the file; runs on the file worker.
void saveEntries(const QString& file, const Secrets::Loaded& secrets, Protector& protector) {
  const std::string text = dumpCompact(Secrets::encode(secrets, protector));
  const QString tmp = file + QStringLiteral(".tmp");
  // The temporary file gets the private mode when it is created, and the rename keeps it, so the
  // secrets are at no moment readable by other users.
  writeFile(tmp, QByteArray::fromStdString(text), kSecretsMode);
  replaceFile(tmp, file);
}

}  // namespace

Secrets::Loaded Secrets::decode(Json doc, Protector& protector) {
  Loaded loaded;
  if (!doc.is_object()) return loaded;
  // Has to come before the loop, whose first unprotect may ask for the key. An empty document
  // holds nothing to lose, so a new key may still be made for it.
  if (!doc.empty()) protector.protectedValuesExist();
  for (auto& [name, value] : doc.items()) {
    std::optional<QByteArray> plain;
    if (value.is_string()) {
      const std::string& text = value.get_ref<const std::string&>();
      const auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromStdString(text),
                                                          QByteArray::AbortOnBase64DecodingErrors);
      // A value that is no string, is not strict Base64, or does not unseal leaves `plain` empty
      // and ends up among the undecodable members.
      if (decoded) plain = protector.unprotect(*decoded);
    }
    if (plain)
      loaded.entries.emplace_back(fromUtf8(name), QString::fromUtf8(*plain));
    else
      loaded.undecodable[name] = std::move(value);
  }
  return loaded;
}

Json Secrets::encode(const Loaded& secrets, Protector& protector) {
  Json doc = Json::object();
  for (const auto& [key, value] : secrets.entries) {
    const auto sealed = protector.protect(value.toUtf8());
    if (!sealed) continue;
    doc[toUtf8(key)] = sealed->toBase64().toStdString();
  }
  for (const auto& [name, value] : secrets.undecodable.items())
    if (!doc.contains(name)) doc[name] = value;
  return doc;
}

Secrets::Secrets(Passkey, QString file, std::shared_ptr<Protector> protector)
    : _file(std::move(file)), _protector(std::move(protector)) {}

QCoro::Task<std::shared_ptr<Secrets>> Secrets::open(QString folder, std::shared_ptr<Protector> protector) {
  auto secrets = std::make_shared<Secrets>(Passkey{}, folder + QLatin1Char('/') + QLatin1String(kFileName), protector);
  const QString file = secrets->_file;
  // The stamp is taken here because damageStamp belongs to the UI thread, while the job runs on
  // the worker.
  auto load = FileWorker::instance().run<Loaded>(
      [file, protector, stamp = damageStamp()] { return loadEntries(file, *protector, stamp); });
  // The object is handed out only after this, so no caller sees it before its entries are loaded.
  secrets->_stored = co_await std::move(load);
  co_return secrets;
}

QCoro::Task<std::shared_ptr<Secrets>> openSecrets(QString path, std::shared_ptr<Protector> protector) {
  auto opening = Secrets::open(std::move(path), std::move(protector));
  co_return co_await std::move(opening);
}

std::optional<QString> Secrets::get(const QString& key) const {
  const auto it = std::find_if(_stored.entries.begin(), _stored.entries.end(), [&](const auto& e) { return e.first == key; });
  if (it == _stored.entries.end()) return std::nullopt;
  return it->second;
}

bool Secrets::has(const QString& key) const {
  const auto value = get(key);
  // set() never stores an empty value, but a loaded file may contain one; it counts as not set.
  return value && !value->isEmpty();
}

QCoro::Task<> Secrets::set(QString key, std::optional<QString> value) {
  // Memory changes before the write is awaited, so get() returns the new value while the file is
  // still being written. A key appears once: an existing entry is updated in place and keeps its
  // position.
  auto& entries = _stored.entries;
  const auto it = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.first == key; });
  if (!value || value->isEmpty()) {
    if (it != entries.end()) entries.erase(it);
  } else if (it != entries.end()) {
    it->second = *value;
  } else {
    entries.emplace_back(key, *value);
  }
  // A value set or removed here replaces one that could not be decoded.
  _stored.undecodable.erase(toUtf8(key));
  // The worker runs jobs in order, so a later set replaces the file after this one.
  const QString file = _file;
  // The job gets its own copies of the file name, the protector pointer and the entries, so the
  // worker never reads _stored while the UI thread changes it, and each save writes the state as
  // of its own call.
  const auto protector = _protector;
  auto save = FileWorker::instance().run<void>(
      [file, protector, stored = _stored] { saveEntries(file, stored, *protector); });
  co_await std::move(save);
}

}  // namespace mp
