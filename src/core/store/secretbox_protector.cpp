/*
 * Seals and opens values with libsodium's secretbox under one master key held in memory. Both
 * directions first go through _ensureKey, which asks the key source a single time and remembers
 * the outcome, so protectedValuesExist has an effect only when called before the first of them.
 */
#include "core/store/secretbox_protector.h"

#include <sodium.h>

namespace mp {

static_assert(SecretboxProtector::kKeyBytes == crypto_secretbox_KEYBYTES);

SecretboxProtector::SecretboxProtector(KeySource keySource) : _keySource(std::move(keySource)) {
  if (sodium_init() < 0) _asked = true;  // no usable library: leave the key empty
}

SecretboxProtector::~SecretboxProtector() {
  // Wipes the key, so it does not linger in freed memory.
  if (!_key.isEmpty()) sodium_memzero(_key.data(), static_cast<size_t>(_key.size()));
}

QByteArray SecretboxProtector::newKey() {
  if (sodium_init() < 0) return {};
  QByteArray key(kKeyBytes, Qt::Uninitialized);
  crypto_secretbox_keygen(reinterpret_cast<unsigned char*>(key.data()));
  return key;
}

bool SecretboxProtector::_ensureKey() {
  if (!_asked) {
    // Set before asking: a source that gave no key, or one of the wrong length, is not asked again
    // by this object.
    _asked = true;
    if (auto key = _keySource ? _keySource(_mayMakeKey) : std::nullopt; key && key->size() == kKeyBytes) _key = std::move(*key);
  }
  return _key.size() == kKeyBytes;
}

std::optional<QByteArray> SecretboxProtector::protect(const QByteArray& plain) {
  if (!_ensureKey()) return std::nullopt;
  // The layout is nonce, then authentication tag and ciphertext. With a 24-byte nonce and a
  // 16-byte tag, 10 plain bytes become 50.
  QByteArray sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), Qt::Uninitialized);
  auto* nonce = reinterpret_cast<unsigned char*>(sealed.data());
  randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
  if (crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(plain.constData()),
                            static_cast<unsigned long long>(plain.size()), nonce,
                            reinterpret_cast<const unsigned char*>(_key.constData())) != 0)
    return std::nullopt;
  return sealed;
}

std::optional<QByteArray> SecretboxProtector::unprotect(const QByteArray& sealed) {
  if (!_ensureKey()) return std::nullopt;
  const qsizetype overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
  // Shorter input cannot hold a nonce and a tag, and would make the size of `plain` negative.
  if (sealed.size() < overhead) return std::nullopt;
  const auto* nonce = reinterpret_cast<const unsigned char*>(sealed.constData());
  QByteArray plain(sealed.size() - overhead, Qt::Uninitialized);
  // Fails when the tag does not match, as with another key or altered bytes.
  if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()), nonce + crypto_secretbox_NONCEBYTES,
                                 static_cast<unsigned long long>(sealed.size() - crypto_secretbox_NONCEBYTES), nonce,
                                 reinterpret_cast<const unsigned char*>(_key.constData())) != 0)
    return std::nullopt;
  return plain;
}

}  // namespace mp
