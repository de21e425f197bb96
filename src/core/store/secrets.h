#pragma once

#include "core/json/json.h"
#include "core/store/protector.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace mp {

// The user's secrets (tokens, keys, passwords): a small map kept in memory, in
// insertion order, and written through whole to "secrets.bin" on every change.
// The file holds each value only in protected form. UI thread only.
class Secrets {
 public:
  static constexpr auto kFileName = "secrets.bin";

  // Opens the secrets of `folder`, reading what can be read of its file.
  static QCoro::Task<std::shared_ptr<Secrets>> open(QString folder, std::shared_ptr<Protector> protector);

  // The plain value, or nothing when absent.
  std::optional<QString> get(const QString& key) const;
  // A non-empty value is stored for `key`.
  bool has(const QString& key) const;
  // Stores `value`, or removes the key when it is empty or absent, then rewrites
  // the file. Throws the write's failure; memory holds the new value either way.
  QCoro::Task<> set(QString key, std::optional<QString> value);

  const QString& file() const { return _file; }

  // What the file holds: the values read, and the members that could not be
  // decoded here (another key, damage), kept as they were and written back.
  struct Loaded {
    std::vector<std::pair<QString, QString>> entries;
    Json undecodable = Json::object();
  };
  // The content of a secrets document; anything but an object holds nothing.
  static Loaded decode(Json document, Protector& protector);
  // The document the other way: each value sealed (one that cannot be is left
  // out, never written in the clear), then the undecodable members as they were.
  static Json encode(const Loaded& secrets, Protector& protector);

 private:
  struct Passkey {};

 public:
  Secrets(Passkey, QString file, std::shared_ptr<Protector> protector);

 private:
  QString _file;
  std::shared_ptr<Protector> _protector;
  Loaded _stored;
};

// Opens the secrets on the folder at `path` (see Secrets::open).
QCoro::Task<std::shared_ptr<Secrets>> openSecrets(QString path, std::shared_ptr<Protector> protector);

}  // namespace mp
