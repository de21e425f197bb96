#pragma once

#include <QByteArray>
#include <QFile>
#include <QLatin1String>
#include <QString>

#include <stdexcept>

namespace mp::test {

// A certificate or key of the tests' own authority, from fixtures/tls/.
inline QByteArray tlsFixture(const char* name) {
  QFile file(QStringLiteral(MP_FIXTURES_DIR "/tls/") + QLatin1String(name));
  if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("missing TLS fixture");
  return file.readAll();
}

}  // namespace mp::test
