#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace mp {

// A checksum file's body as text, decoded by the charset named in its content
// type; Latin-1 when none (or an unknown one) is named.
QString decodeChecksumText(const QByteArray& body, const QByteArray& contentType);

// The lower-case digest that a checksum text ("<digest>  <name>" or
// "<digest> *<name>" per line) gives for `fileName`; the last matching line
// wins; none when no line names it.
std::optional<QString> checksumFor(const QString& text, const QString& fileName);

}  // namespace mp
