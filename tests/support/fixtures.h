#pragma once

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <string>

namespace mp::test {

// The text of tests/fixtures/<path>, without a final line break.
inline std::string fixtureText(const QString& path) {
  QFile file(QStringLiteral(MP_FIXTURES_DIR "/") + path);
  if (!file.open(QIODevice::ReadOnly)) {
    ADD_FAILURE() << "missing fixture " << path.toStdString();
    return {};
  }
  std::string text = file.readAll().toStdString();
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

}  // namespace mp::test
