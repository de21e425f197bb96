/*
 * Turns a fetched checksum file into text and looks up one file's digest in it; the updater
 * decodes first, then searches.
 */
#include "core/updater/checksum_text.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringList>

namespace mp {

QString decodeChecksumText(const QByteArray& body, const QByteArray& contentType) {
  static const QRegularExpression charsetParameter(QStringLiteral(R"(;\s*charset\s*=\s*"?([^";\s]+))"),
                                                   QRegularExpression::CaseInsensitiveOption);
  // Group 1 is the bare charset name without quotes: `text/plain; charset="utf-8"` gives utf-8.
  const QRegularExpressionMatch match = charsetParameter.match(QString::fromLatin1(contentType));
  if (match.hasMatch()) {
    QStringDecoder decoder(match.captured(1).toLatin1().constData());
    if (decoder.isValid()) return decoder.decode(body);
  }
  return QString::fromLatin1(body);
}

std::optional<QString> checksumFor(const QString& text, const QString& fileName) {
  // White space, then the optional binary-mode mark of checksum tools.
  static const QRegularExpression separator(QStringLiteral(R"(\s+\*?)"));
  std::optional<QString> found;
  for (const QString& line : text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))) {
    // Trimming first keeps leading white space from making an empty first piece, which would be
    // taken for the digest.
    const QStringList pieces = line.trimmed().split(separator);
    if (pieces.size() < 2) continue;
    // The name must match in case too; the digest is lower-cased because the updater compares it
    // as text.
    if (pieces.last() == fileName) found = pieces.first().toLower();
  }
  return found;
}

}  // namespace mp
