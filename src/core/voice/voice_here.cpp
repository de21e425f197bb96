/*
 * Lists the stored names of the voice and alert modes and passes the modes between Settings and
 * plain strings. The setters hand a name on without comparing it with the lists. The same fields
 * are assigned enum values in quiet_time.cpp, so their type has to accept both forms.
 */
#include "core/voice/voice_here.h"

#include "core/settings/settings.h"

namespace mp {

const QStringList& voiceHereNames() {
  static const QStringList names{QStringLiteral("all"), QStringLiteral("asked"), QStringLiteral("off")};
  return names;
}

const QStringList& alertsHereNames() {
  static const QStringList names{QStringLiteral("asSet"), QStringLiteral("gentle"), QStringLiteral("silent"),
                                 QStringLiteral("off")};
  return names;
}

QString voiceHereOf(const Settings& settings) { return settings.voiceHere; }
void setVoiceHere(Settings& settings, const QString& name) { settings.voiceHere = name; }
QString alertsHereOf(const Settings& settings) { return settings.alertsHere; }
void setAlertsHere(Settings& settings, const QString& name) { settings.alertsHere = name; }

}  // namespace mp
