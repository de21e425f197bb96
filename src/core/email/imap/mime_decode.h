#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace mp {

// Mail header and body decoding through GMime (initialised once, on first use).

// A header text with its encoded words decoded ("=?UTF-8?B?…?=", Latin-1 and the rest).
QString decodeMailHeader(const QByteArray& raw);

// An RFC 5322 date as milliseconds since the epoch, or none when it does not read.
std::optional<qint64> decodeMailDate(const QByteArray& raw);

// The first text/plain and text/html parts of a whole message, transfer
// encoding undone and converted from their charset to text.
struct MailBodyTexts {
  std::optional<QString> plain;
  std::optional<QString> html;
};
MailBodyTexts decodeMailBody(const QByteArray& message);

}  // namespace mp
