#pragma once

#include "core/json/json.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace mp {

// A Google account linked to the account server's calendar bridge.
struct GoogleAccount {
  std::int64_t id = 0;
  QString email;
  std::optional<QString> error;  // the bridge's problem with this account
  bool canEdit = false;

  // Throws JsonFormatError when "id" is not a number or "error" not a text.
  static GoogleAccount fromJson(const Json& json);
};

// One calendar of a linked Google account.
struct GoogleCalendar {
  std::int64_t account = 0;
  QString id;
  QString name;
  quint32 color = 0xFF4DABF7;
  bool primary = false;
  bool shared = false;
  std::optional<QString> feed;  // its feed address once published

  // Throws JsonFormatError when "account" is not a number or "feed" not a text.
  static GoogleCalendar fromJson(const Json& json);
};

struct GoogleCalendarList {
  QList<GoogleAccount> accounts;
  QList<GoogleCalendar> calendars;

  static GoogleCalendarList fromJson(const Json& json);
};

// A colour "#RRGGBB", fully opaque; anything else is the default blue.
quint32 googleCalendarColor(const QString& text);

}  // namespace mp
