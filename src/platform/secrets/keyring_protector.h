#pragma once

#include "core/store/protector.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

namespace mp {

// Where the master key of the secrets lives: the desktop's Secret Service,
// else a key file readable only by the user.
struct MasterKeyPlace {
  QString keyFile;
  bool useSecretService = true;
};

// The key file in the user's config folder (never in the data folder).
QString defaultMasterKeyFile();

// The master key: the one held by the Secret Service, else an existing key
// file; a new random key goes to the Secret Service, or to the key file when no
// Secret Service answers. Nothing when neither can be read or written, and,
// without `mayMakeKey`, when no key exists (said in one line).
std::optional<QByteArray> loadMasterKey(const MasterKeyPlace& place, bool mayMakeKey = true);

// The desktop's protection of secret values: sealed with the master key, which
// is fetched on first use.
std::shared_ptr<Protector> makeKeyringProtector(MasterKeyPlace place = {defaultMasterKeyFile(), true});

}  // namespace mp
