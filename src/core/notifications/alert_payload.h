#pragma once

#include "core/json/json.h"

#include <QList>
#include <QString>

#include <optional>

namespace mp {

struct ActiveAlert;

// What a toast carries back when it is activated: the alert it shows.
struct AlertPayload {
  QString key;
  QString title;
  QString body;
  std::optional<Json> profile;
  bool urgent = false;
  QList<std::int64_t> snooze{10, 60};

  // The payload of an alert's toast, with the profile in effect and the snooze choices.
  static AlertPayload of(const ActiveAlert& alert, const QList<std::int64_t>& snooze);
  // "k", "t", "b", "p", then "u" only when urgent, then "z".
  Json toJson() const;
  // A JSON object, or a bare alert key; none for empty text or unreadable JSON.
  static std::optional<AlertPayload> parse(const QString& text);

  bool operator==(const AlertPayload&) const = default;
};

}  // namespace mp
