#pragma once

#include "core/json/json.h"
#include "core/records/alert_kind.h"
#include "core/records/argb.h"
#include "core/time/time.h"

#include <QString>

#include <optional>

namespace mp {

// One alert as planned: by planning, by snoozing, or raised at once (info and
// test alerts). Never changed once made. Build one with designated fields:
//   PlannedAlert{.key = k, .fireAt = t, .refId = id, .title = title}
struct PlannedAlert {
  // The alert key (see alert_key.h); the same alert has the same key on every device.
  QString key;
  Time fireAt;
  AlertKind kind = AlertKind::reminder;
  // The reminder id, the event id, "briefing", or the id of an info or test alert.
  QString refId;
  QString title;
  QString subtitle;
  // When the item is due; none for briefings and info alerts.
  std::optional<Time> due;
  QString profileId = QStringLiteral("p_standard");
  // Minutes before `due` at which this alert fires.
  int offsetMinutes = 0;
  bool urgent = false;
  std::optional<Argb> color;

  // "key", "fireAt" (whole milliseconds within the range of dates) and "refId"
  // are required: without them it throws JsonFormatError. Every other member is
  // read leniently: missing, null or of the wrong type gives its default, and an
  // unknown kind name gives `reminder`.
  static PlannedAlert fromJson(const Json& json);
  // All eleven keys in declaration order; "due" and "color" may be null.
  Json toJson() const;

  bool operator==(const PlannedAlert&) const = default;
};

}  // namespace mp
