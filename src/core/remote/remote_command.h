#pragma once

#include "core/json/json.h"
#include "core/time/time.h"

#include <QString>

#include <cstdint>

namespace mp {

// One command from a device of the account to another.
struct RemoteCommand {
  // Its place in the account's command numbering.
  std::int64_t id = 0;
  // Device ids at the server, and the sender's name.
  QString to;
  QString from;
  QString fromName;
  QString action;
  // When to act, milliseconds since the epoch; 0 means now.
  std::int64_t at = 0;
  // The message of a "message" command.
  QString text;
  Time created = Time::epoch();
  QString status = QStringLiteral("pending");
  // The target's answer.
  QString result;

  // Texts are read leniently; "id", "at" or "created" that is not a whole
  // number throws JsonFormatError. "action", "at" and "text" come from the
  // command's "data" object when it holds them.
  static RemoteCommand fromJson(const Json& object);
};

}  // namespace mp
