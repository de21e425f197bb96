#pragma once
// Seals secrets kept in the database (Google refresh tokens, feed addresses) with a key that
// lives only in a file of the data folder, readable by the server's user alone.

#include <filesystem>
#include <string>
#include <string_view>

namespace mps {

class SecretVault {
public:
  // Reads the key file, or makes it (mode 0600) when there is none.
  explicit SecretVault(const std::filesystem::path& keyFile);
  // Base64 of a fresh nonce and the sealed text.
  std::string seal(std::string_view plain) const;
  // Throws when the text was not sealed with this key or was changed.
  std::string open(std::string_view sealed) const;

private:
  std::string key_;
};

}  // namespace mps
