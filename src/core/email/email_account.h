#pragma once

#include "core/json/json.h"
#include "core/time/time.h"

#include <QString>

#include <optional>

namespace mp {

// One IMAP mail account. The password is never part of the record: it lives
// in the secrets under `secretKey()`.
struct EmailAccount {
  QString id;
  QString name = QStringLiteral("Email");
  QString address;
  QString host;
  int port = 993;
  QString username;
  bool enabled = true;
  std::optional<Time> lastCheck;
  std::optional<QString> lastError;

  QString secretKey() const { return QStringLiteral("mail:") + id; }

  Json toJson() const;
  // Throws JsonFormatError when a value has the wrong type.
  static EmailAccount fromJson(const Json& json);
};

}  // namespace mp
