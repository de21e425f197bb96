#pragma once

#include "core/alerts/planned_alert.h"
#include "core/json/json.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <map>
#include <set>

namespace mp {

// What the alert engine keeps between runs, stored as the "alertstate"
// document: {"fired": {key: ms}, "snoozed": [planned alert], "doneOcc": [occurrence key]}.
// Not synced between devices.
struct AlertState {
  // Alert key -> when it was recorded as fired or cleared (ms since the epoch).
  // An alert whose key is here never fires again.
  std::map<QString, std::int64_t> fired;
  // Snoozed copies waiting to fire.
  QList<PlannedAlert> snoozed;
  // Occurrence keys ("<event id>@<start ms>") of event occurrences marked done.
  std::set<QString> doneOcc;

  // Tolerant: a missing member, or one of the wrong kind, counts as empty; a fired
  // time that is not a whole number, an occurrence key that is not text and a
  // snoozed element that is not an object are skipped; a snoozed object that does
  // not read is skipped with one line on stderr.
  static AlertState fromJson(const Json& document);
  Json toJson() const;
};

}  // namespace mp
