#include "platform/secrets/keyring_protector.h"

#include "core/libraries/on_demand_library.h"
#include "core/store/durable_file.h"
#include "core/store/secretbox_protector.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#pragma push_macro("signals")
#undef signals
#include <libsecret/secret.h>
#pragma pop_macro("signals")

#include <QLoggingCategory>

namespace mp {

namespace {

Q_LOGGING_CATEGORY(lcSecrets, "mp.secrets")

const SecretSchema kSchema = {
    "org.mirelpindle.MasterKey",
    SECRET_SCHEMA_NONE,
    {{"purpose", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
    0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
constexpr const char* kPurpose = "secrets";

void report(const char* what, GError* error) {
  qCWarning(lcSecrets, "secrets: %s: %s", what, error ? error->message : "unknown failure");
}

std::optional<QByteArray> decodeKey(const QByteArray& text) {
  auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded || (*decoded).size() != SecretboxProtector::kKeyBytes) return std::nullopt;
  return std::move(*decoded);
}

// The keyring's library, opened when the key is first needed: the start
// doesn't wait for it (nor for GIO under it).
// The lookup and store functions are marked to end with a null argument; a
// function pointer can't carry that mark (GCC says so), and both calls here end so.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wignored-attributes"
struct LibSecret {
  OnDemandLibrary library{QStringLiteral("libsecret-1.so.0")};
  MP_LIBRARY_FUNCTION(library, secret_password_lookup_sync);
  MP_LIBRARY_FUNCTION(library, secret_password_store_sync);
  MP_LIBRARY_FUNCTION(library, secret_password_free);
};
#pragma GCC diagnostic pop

enum class Lookup { Found, Absent, Unavailable };

Lookup lookupInService(QByteArray* key) {
  const LibSecret* secret = onDemandFunctions<LibSecret>();
  if (!secret) {
    qCWarning(lcSecrets, "secrets: no keyring library (libsecret), using the key file");
    return Lookup::Unavailable;
  }
  GError* error = nullptr;
  gchar* text = secret->secret_password_lookup_sync(&kSchema, nullptr, &error, "purpose", kPurpose, nullptr);
  if (error) {
    report("no Secret Service, using the key file", error);
    g_error_free(error);
    return Lookup::Unavailable;
  }
  if (!text) return Lookup::Absent;
  const auto decoded = decodeKey(QByteArray(text));
  secret->secret_password_free(text);
  if (!decoded) return Lookup::Absent;  // a damaged entry is replaced
  *key = *decoded;
  return Lookup::Found;
}

bool storeInService(const QByteArray& key) {
  const LibSecret* secret = onDemandFunctions<LibSecret>();
  if (!secret) return false;
  GError* error = nullptr;
  const QByteArray text = key.toBase64();
  const gboolean ok = secret->secret_password_store_sync(&kSchema, SECRET_COLLECTION_DEFAULT, "Mirel Pindle master key",
                                                 text.constData(), nullptr, &error, "purpose", kPurpose, nullptr);
  if (!ok) {
    report("could not store the master key, using the key file", error);
    if (error) g_error_free(error);
  }
  return ok;
}

enum class FileKey { Found, Absent, Unreadable };

FileKey readKeyFile(const QString& path, QByteArray* key) {
  if (!QFileInfo::exists(path)) return FileKey::Absent;
  const auto bytes = readWholeFile(path);
  if (!bytes) return FileKey::Unreadable;
  const auto decoded = decodeKey(bytes->trimmed());
  if (!decoded) return FileKey::Absent;  // a damaged key protects nothing: replace it
  *key = *decoded;
  return FileKey::Found;
}

// Values sealed under a key that cannot be found stay unreadable under a new
// one: rather than making one and losing them, the old key is waited for.
std::optional<QByteArray> noNewKey() {
  std::fprintf(stderr, "secrets: the master key of the stored secrets is missing; none are read or kept until it is back\n");
  return std::nullopt;
}

std::optional<QByteArray> keyFromFile(const QString& path, bool mayMakeKey) {
  QByteArray key;
  switch (readKeyFile(path, &key)) {
    case FileKey::Found:
      return key;
    case FileKey::Unreadable:
      qCWarning(lcSecrets, "secrets: cannot read the key file %s", qPrintable(path));
      return std::nullopt;
    case FileKey::Absent:
      break;
  }
  if (!mayMakeKey) return noNewKey();
  key = SecretboxProtector::newKey();
  if (key.isEmpty()) return std::nullopt;
  try {
    makeFolder(QFileInfo(path).absolutePath(), 0700);
    const QString tmp = path + QStringLiteral(".tmp");
    writeFile(tmp, key.toBase64(), 0600);
    replaceFile(tmp, path);
  } catch (const FileError& e) {
    qCWarning(lcSecrets, "secrets: cannot write the key file %s: %s", qPrintable(path), e.what());
    return std::nullopt;
  }
  return key;
}

}  // namespace

QString defaultMasterKeyFile() {
  return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/master.key");
}

std::optional<QByteArray> loadMasterKey(const MasterKeyPlace& place, bool mayMakeKey) {
  if (place.useSecretService) {
    QByteArray key;
    switch (lookupInService(&key)) {
      case Lookup::Found:
        return key;
      case Lookup::Absent: {
        // A key file from a session without a Secret Service keeps its secrets readable.
        if (readKeyFile(place.keyFile, &key) == FileKey::Found) return key;
        if (!mayMakeKey) return noNewKey();
        key = SecretboxProtector::newKey();
        if (!key.isEmpty() && storeInService(key)) return key;
        break;
      }
      case Lookup::Unavailable:
        break;
    }
  }
  return keyFromFile(place.keyFile, mayMakeKey);
}

std::shared_ptr<Protector> makeKeyringProtector(MasterKeyPlace place) {
  return std::make_shared<SecretboxProtector>([place](bool mayMakeKey) { return loadMasterKey(place, mayMakeKey); });
}

}  // namespace mp
