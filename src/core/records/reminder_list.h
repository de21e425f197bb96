#pragma once

#include "core/ids.h"
#include "core/json/json.h"
#include "core/records/argb.h"

#include <QString>

#include <vector>

namespace mp {

// A list that reminders belong to (Reminder::listId).
struct ReminderList {
  QString id = newId();
  QString name = QStringLiteral("List");
  Argb color = 0xff6c8cff;
  // Names a symbol for the list; stored and carried.
  QString icon = QStringLiteral("inbox");

  static ReminderList fromJson(const Json& json);
  Json toJson() const;

  // The nine built-in lists, new objects on every call: "inbox", then the six
  // kind lists of extras() after "work" and "personal".
  static std::vector<ReminderList> defaults();
  // The last six of defaults(): the lists the kinds file into, which always exist.
  static std::vector<ReminderList> extras();

  bool operator==(const ReminderList&) const = default;
};

}  // namespace mp
