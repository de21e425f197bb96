#pragma once

#include <QString>

namespace mp {

// The item prefix of an alert key: the text before its last ":". Every alert of
// one item occurrence (each offset and each snoozed copy) shares it, and at most
// one of them is active at a time. "b:<dayMs>" gives "b".
inline QString alertItemPrefix(const QString& key) {
  const qsizetype colon = key.lastIndexOf(QLatin1Char(':'));
  return colon < 0 ? key : key.left(colon);
}

}  // namespace mp
