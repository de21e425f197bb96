#pragma once

#include "core/json/json.h"
#include "core/time/time.h"

#include <QString>

#include <optional>

namespace mp {

// A phone paired over the local network. Only the digest of its bearer token
// is kept on this computer.
struct PairedPhone {
  QString id;  // 11 characters of secure random
  QString name = QStringLiteral("Phone");
  QString tokenHash;  // lowercase hex SHA-256 of the token's UTF-8 bytes
  Time paired = Time::epoch();
  std::optional<Time> lastSeen;

  Json toJson() const;
  // "id" and "tokenHash" must be texts; throws JsonFormatError otherwise.
  static PairedPhone fromJson(const Json& json);
};

}  // namespace mp
