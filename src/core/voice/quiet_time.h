#pragma once

#include "core/settings/settings_enums.h"
#include "core/time/time.h"

#include <QString>

#include <optional>

namespace mp {

class AppState;
class VoiceRouter;
struct Settings;

// When a quiet time started now ends: after `d`, or without one at the next
// 07:00 by the local calendar (today while 07:00 is still ahead, else tomorrow).
Time quietEnd(Time now, std::optional<Duration> d);

// The end of the quiet time as the controls write it: "7 AM", "12:30 AM
// tomorrow", "07:00" with the 24-hour clock, " on " and the day for a later date.
QString quietUntilText(const Settings& settings);

// Starts a quiet time on this computer (stopping speech), or with `off` ends
// it; ending it also lifts a mute.
void setVoiceQuiet(AppState& state, VoiceRouter& voice, std::optional<Duration> d = std::nullopt,
                   bool off = false);
// Mutes all voice here when everything is spoken, else turns it fully on.
void toggleMuteAll(AppState& state, VoiceRouter& voice);
// A choice of the voice mode here: clears the quiet time in the same update
// and stops speech unless the choice is all.
void chooseVoiceHere(AppState& state, VoiceRouter& voice, VoiceHere mode);
// A choice of the alert mode here; speech goes on.
void chooseAlertsHere(AppState& state, AlertsHere mode);

}  // namespace mp
