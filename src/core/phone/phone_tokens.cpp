/*
 * Makes random tokens and hex digests as text; both encodings produce only ASCII, so the Latin-1
 * conversion loses nothing.
 */
#include "core/phone/phone_tokens.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QRandomGenerator>

namespace mp {

QString _randomToken(int bytes) {
  // Needs no initial fill, since the loop below writes every byte before any is read.
  QByteArray raw(bytes, Qt::Uninitialized);
  // The system generator reads the kernel's secure source.
  for (int i = 0; i < bytes; ++i) raw[i] = static_cast<char>(QRandomGenerator::system()->generate() & 0xff);
  return QString::fromLatin1(raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString _hash(const QString& text) {
  return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

}  // namespace mp
