#pragma once

#include <QString>
#include <QStringList>

namespace mp {

struct Settings;

// This computer's voice and alert modes by their stored names. The voice
// controls read and write the two settings only through here.
const QStringList& voiceHereNames();   // "all", "asked", "off"
const QStringList& alertsHereNames();  // "asSet", "gentle", "silent", "off"

QString voiceHereOf(const Settings& settings);
void setVoiceHere(Settings& settings, const QString& name);
QString alertsHereOf(const Settings& settings);
void setAlertsHere(Settings& settings, const QString& name);

}  // namespace mp
