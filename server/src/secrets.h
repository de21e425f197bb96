#pragma once
// Tokens, their stored digests and password hashes.

#include <string>
#include <string_view>

namespace mps {

// Fails when libsodium can't start; call once before serving.
void initSecrets();
// 32 random bytes as base64url without padding.
std::string randomToken();
// Lower-case hexadecimal SHA-256 of the text: what is stored in place of a token or sign-in state.
std::string digest(std::string_view text);
std::string hashPassword(std::string_view password);
// At most two verifications run at a time, so a burst of sign-ins can't exhaust memory.
bool verifyPassword(const std::string& hash, std::string_view password);

}  // namespace mps
