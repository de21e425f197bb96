#pragma once

#include "core/json/json.h"
#include "core/time/time.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace mp {

// One listed mail message, stored in a compact record.
struct EmailItem {
  QString accountId;
  std::int64_t uid = 0;
  QString from;
  QString fromAddress;
  QString subject;
  Time date;
  bool read = true;
  QString messageId;
  std::optional<QString> text;  // the tidied readable text once loaded; never stored

  // The account id, ":" and the UID in decimal: the message's identity everywhere.
  QString key() const { return keyOf(accountId, uid); }
  static QString keyOf(const QString& accountId, std::int64_t uid) {
    return accountId + QLatin1Char(':') + QString::number(uid);
  }

  Json toJson() const;
  // Requires "a" and "u"; throws JsonFormatError when a value does not fit.
  static EmailItem fromJson(const Json& json);
};

using EmailItemPtr = std::shared_ptr<EmailItem>;

}  // namespace mp
