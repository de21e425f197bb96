/*
 * Encrypts and authenticates strings with libsodium's secretbox under one key, which the
 * constructor loads or creates and the other methods only read. Sealing puts a random nonce before
 * the authenticated ciphertext and turns the whole into Base64; opening undoes these steps in
 * reverse and throws where one fails. libsodium has to be initialised first.
 */
#include "secret_vault.h"

#include <sodium.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>
#include <vector>

namespace mps {

SecretVault::SecretVault(const std::filesystem::path& keyFile) {
  key_.resize(crypto_secretbox_KEYBYTES);
  int fd = ::open(keyFile.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // O_EXCL: of two processes starting at once, one writes the key and the other reads it.
    std::string fresh(crypto_secretbox_KEYBYTES, '\0');
    randombytes_buf(fresh.data(), fresh.size());
    int out = ::open(keyFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    // A failed create is no error yet: if another process made the file first, the open below
    // takes up that process's key.
    if (out >= 0) {
      bool written = ::write(out, fresh.data(), fresh.size()) == ssize_t(fresh.size()) && ::fsync(out) == 0;
      ::close(out);
      if (!written) throw std::runtime_error("could not write the key file " + keyFile.string());
    }
    fd = ::open(keyFile.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error("could not read the key file " + keyFile.string());
  }
  struct stat info {};
  // Any group or other permission bit refuses the file: 0600 & 077 is 0, but 0640 leaves 040. A
  // file too short to fill the key is refused as well.
  bool ok = ::fstat(fd, &info) == 0 && (info.st_mode & 077) == 0 &&
            ::read(fd, key_.data(), key_.size()) == ssize_t(key_.size());
  ::close(fd);
  if (!ok) throw std::runtime_error("the key file " + keyFile.string() + " must hold 32 bytes and be readable by its owner only");
}

std::string SecretVault::seal(std::string_view plain) const {
  // For a text of 5 bytes this is 24 + 16 + 5 = 45 bytes, which become 60 Base64 characters.
  std::vector<unsigned char> box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size());
  // Secretbox needs a nonce that never repeats under one key; a random one also makes equal texts
  // seal differently.
  randombytes_buf(box.data(), crypto_secretbox_NONCEBYTES);
  crypto_secretbox_easy(box.data() + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(plain.data()),
                        plain.size(), box.data(), reinterpret_cast<const unsigned char*>(key_.data()));
  std::string text(sodium_base64_ENCODED_LEN(box.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(text.data(), text.size(), box.data(), box.size(), sodium_base64_VARIANT_ORIGINAL);
  text.resize(text.size() - 1);  // the terminating zero
  return text;
}

std::string SecretVault::open(std::string_view sealed) const {
  std::vector<unsigned char> box(sealed.size());
  std::size_t length = 0;
  if (sodium_base642bin(box.data(), box.size(), sealed.data(), sealed.size(), nullptr, &length, nullptr,
                        sodium_base64_VARIANT_ORIGINAL) != 0 ||
      length < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)
    throw std::runtime_error("a sealed secret is unreadable");
  // The length check above keeps this subtraction from wrapping; exactly 40 decoded bytes are a
  // sealed empty string.
  std::string plain(length - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, '\0');
  if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()), box.data() + crypto_secretbox_NONCEBYTES,
                                 length - crypto_secretbox_NONCEBYTES, box.data(),
                                 reinterpret_cast<const unsigned char*>(key_.data())) != 0)
    throw std::runtime_error("a sealed secret does not open with this server's key");
  return plain;
}

}  // namespace mps
