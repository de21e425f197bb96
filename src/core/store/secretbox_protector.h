#pragma once

#include "core/store/protector.h"

#include <functional>

namespace mp {

// Seals values with a 32-byte master key (libsodium secretbox; the random
// nonce is stored in front of the ciphertext). The key is asked for once, on
// first use; without one nothing can be protected or unprotected.
class SecretboxProtector final : public Protector {
 public:
  using KeySource = std::function<std::optional<QByteArray>()>;

  explicit SecretboxProtector(KeySource keySource);
  ~SecretboxProtector() override;

  std::optional<QByteArray> protect(const QByteArray& plain) override;
  std::optional<QByteArray> unprotect(const QByteArray& sealed) override;

  static constexpr int kKeyBytes = 32;
  // A fresh random master key.
  static QByteArray newKey();

 private:
  bool _ensureKey();

  KeySource _keySource;
  bool _asked = false;
  QByteArray _key;
};

}  // namespace mp
