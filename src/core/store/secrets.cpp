#include "core/store/secrets.h"

#include "core/json/json.h"
#include "core/store/durable_file.h"
#include "core/store/file_worker.h"

#include <algorithm>

namespace mp {

namespace {

constexpr unsigned kSecretsMode = 0600;

// Reads what can be read of the file; runs on the file worker.
std::vector<std::pair<QString, QString>> loadEntries(const QString& file, Protector& protector) {
  std::vector<std::pair<QString, QString>> entries;
  const auto bytes = readWholeFile(file);
  if (!bytes) return entries;
  const Json doc = parseJson(*bytes);
  if (!doc.is_object()) return entries;
  for (const auto& [name, value] : doc.items()) {
    if (!value.is_string()) continue;
    const std::string& text = value.get_ref<const std::string&>();
    const auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromStdString(text),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) continue;
    const auto plain = protector.unprotect(*decoded);
    if (!plain) continue;
    entries.emplace_back(fromUtf8(name), QString::fromUtf8(*plain));
  }
  return entries;
}

// Protects every value and replaces the file; runs on the file worker. A value
// that cannot be protected is left out: it is never written in the clear.
void saveEntries(const QString& file, const std::vector<std::pair<QString, QString>>& entries, Protector& protector) {
  Json doc = Json::object();
  for (const auto& [key, value] : entries) {
    const auto sealed = protector.protect(value.toUtf8());
    if (!sealed) continue;
    doc[toUtf8(key)] = sealed->toBase64().toStdString();
  }
  const std::string text = dumpCompact(doc);
  const QString tmp = file + QStringLiteral(".tmp");
  writeFile(tmp, QByteArray::fromStdString(text), kSecretsMode);
  replaceFile(tmp, file);
}

}  // namespace

Secrets::Secrets(Passkey, QString file, std::shared_ptr<Protector> protector)
    : _file(std::move(file)), _protector(std::move(protector)) {}

QCoro::Task<std::shared_ptr<Secrets>> Secrets::open(QString folder, std::shared_ptr<Protector> protector) {
  auto secrets = std::make_shared<Secrets>(Passkey{}, folder + QLatin1Char('/') + QLatin1String(kFileName), protector);
  const QString file = secrets->_file;
  auto load = FileWorker::instance().run<Entries>([file, protector] { return loadEntries(file, *protector); });
  secrets->_entries = co_await std::move(load);
  co_return secrets;
}

QCoro::Task<std::shared_ptr<Secrets>> openSecrets(QString path, std::shared_ptr<Protector> protector) {
  auto opening = Secrets::open(std::move(path), std::move(protector));
  co_return co_await std::move(opening);
}

std::optional<QString> Secrets::get(const QString& key) const {
  const auto it = std::find_if(_entries.begin(), _entries.end(), [&](const auto& e) { return e.first == key; });
  if (it == _entries.end()) return std::nullopt;
  return it->second;
}

bool Secrets::has(const QString& key) const {
  const auto value = get(key);
  return value && !value->isEmpty();
}

QCoro::Task<> Secrets::set(QString key, std::optional<QString> value) {
  const auto it = std::find_if(_entries.begin(), _entries.end(), [&](const auto& e) { return e.first == key; });
  if (!value || value->isEmpty()) {
    if (it != _entries.end()) _entries.erase(it);
  } else if (it != _entries.end()) {
    it->second = *value;
  } else {
    _entries.emplace_back(key, *value);
  }
  // The worker runs jobs in order, so a later set replaces the file after this one.
  const QString file = _file;
  const auto protector = _protector;
  auto save = FileWorker::instance().run<void>(
      [file, protector, entries = _entries] { saveEntries(file, entries, *protector); });
  co_await std::move(save);
}

}  // namespace mp
