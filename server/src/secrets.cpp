/*
 * Wraps libsodium's random bytes, SHA-256 and Argon2id for tokens and passwords. Password checks
 * share a mutex-guarded count of slots, taken before the slow hashing and given back after it.
 * initSecrets has to come before the other calls.
 */
#include "secrets.h"

#include <sodium.h>

#include <condition_variable>
#include <mutex>
#include <stdexcept>

namespace mps {

void initSecrets() {
  if (sodium_init() < 0) throw std::runtime_error("libsodium could not start");
}

std::string randomToken() {
  unsigned char bytes[32];
  randombytes_buf(bytes, sizeof bytes);
  // 32 bytes give 43 characters, and the macro adds one for the terminating zero.
  char text[sodium_base64_ENCODED_LEN(32, sodium_base64_VARIANT_URLSAFE_NO_PADDING)];
  sodium_bin2base64(text, sizeof text, bytes, sizeof bytes, sodium_base64_VARIANT_URLSAFE_NO_PADDING);
  return text;
}

std::string digest(std::string_view text) {
  unsigned char out[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(out, reinterpret_cast<const unsigned char*>(text.data()), text.size());
  char hex[crypto_hash_sha256_BYTES * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, out, sizeof out);
  return hex;
}

std::string hashPassword(std::string_view password) {
  // The result carries its salt and cost limits along with the hash, so verifying needs no other
  // stored data.
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str_alg(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                            crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) != 0)
    throw std::runtime_error("not enough memory to hash the password");
  return out;
}

namespace {
std::mutex slotsMutex;
std::condition_variable slotsFree;
int slotsInUse = 0;
}  // namespace

bool verifyPassword(const std::string& hash, std::string_view password) {
  {
    std::unique_lock lock(slotsMutex);
    slotsFree.wait(lock, [] { return slotsInUse < 2; });
    ++slotsInUse;
  }
  // Hashing runs outside the lock, which guards only the count; otherwise verifications would run
  // one by one.
  bool ok = crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
  {
    std::lock_guard lock(slotsMutex);
    --slotsInUse;
  }
  slotsFree.notify_one();
  return ok;
}

}  // namespace mps
