#pragma once

#include "core/ids.h"
#include "core/json/json.h"
#include "core/records/alert_intensity.h"

#include <QString>

#include <vector>

namespace mp {

// How strongly an alert behaves: tone, loudness, length, nagging, take-over.
// Build one with designated fields: AlertProfile{.name = u"Work"_s, .persistent = true}.
struct AlertProfile {
  QString id = newId();
  QString name = QStringLiteral("Profile");
  AlertIntensity intensity = AlertIntensity::standard;
  // A tone id ("none" plays nothing) or "custom:" and the path of a sound file.
  QString sound = QStringLiteral("bell");
  // Fraction of full volume, 0 to 1.
  double volume = 0.7;
  // The volume climbs while the tone plays.
  bool escalate = false;
  // Stored and carried; nothing on the desktop vibrates.
  bool vibrate = true;
  // The alert nags until it is answered.
  bool persistent = false;
  int nagEveryMinutes = 5;
  // 0 means no limit.
  int maxNags = 0;
  int ringSeconds = 20;
  // Shown in the alert window that takes over the screen.
  bool takeover = false;
  // Built-in profiles cannot be deleted.
  bool builtIn = false;

  static AlertProfile fromJson(const Json& json);
  // Every key always; volume as a real (1.0).
  Json toJson() const;

  // A new profile with this one's values, a new id, not built in, named "<name> copy".
  AlertProfile copy() const;

  // The five built-in profiles, silent to violent; new objects on every call.
  static std::vector<AlertProfile> defaults();

  bool operator==(const AlertProfile&) const = default;
};

}  // namespace mp
