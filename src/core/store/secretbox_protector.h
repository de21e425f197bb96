#pragma once

#include "core/store/protector.h"

#include <functional>

namespace mp {

// Seals values with a 32-byte master key (libsodium secretbox; the random
// nonce is stored in front of the ciphertext). The key is asked for once, on
// first use; without one nothing can be protected or unprotected.
class SecretboxProtector final : public Protector {
 public:
  // The key; `mayMakeKey` is false when values sealed earlier exist, so only
  // an existing key will do.
  using KeySource = std::function<std::optional<QByteArray>(bool mayMakeKey)>;

  explicit SecretboxProtector(KeySource keySource);
  ~SecretboxProtector() override;

  std::optional<QByteArray> protect(const QByteArray& plain) override;
  std::optional<QByteArray> unprotect(const QByteArray& sealed) override;
  void protectedValuesExist() override { _mayMakeKey = false; }

  static constexpr int kKeyBytes = 32;
  // A fresh random master key.
  static QByteArray newKey();

 private:
  bool _ensureKey();

  KeySource _keySource;
  bool _asked = false;
  bool _mayMakeKey = true;
  QByteArray _key;
};

}  // namespace mp
