#pragma once

#include <QString>

namespace mp {

// `bytes` secure random bytes as URL-safe Base64 without "=" (32 give 43
// characters, 9 give 12, 8 give 11).
QString _randomToken(int bytes = 32);

// Lowercase hexadecimal SHA-256 of the text's UTF-8 bytes.
QString _hash(const QString& text);

}  // namespace mp
