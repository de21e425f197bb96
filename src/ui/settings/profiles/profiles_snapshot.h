#pragma once

#include "core/records/alert_intensity.h"
#include "core/records/alert_profile.h"
#include "core/records/record_ptrs.h"
#include "ui/theme/argb.h"

#include <QList>
#include <QString>

namespace mp {

// Silent to violent, in the order of the editor's chips.
const QList<AlertIntensity>& alertIntensities();
// An intensity's Material icon name.
QString intensityIcon(AlertIntensity intensity);
// Grey, green, the user's accent, amber, red.
Argb intensityColor(AlertIntensity intensity, Argb accent);
// Sets the intensity and only the fields its preset names; the others keep their values.
void applyIntensityPreset(AlertProfile& profile, AlertIntensity intensity);

// A profile's card line: "Violent · Klaxon (violent) · 100% · escalating ·
// nags every 2 min ×3 · takeover".
QString profileSubtitle(const AlertProfile& profile);

struct ProfileCard {
  QString id;
  QString name;
  QString subtitle;
  QString icon;
  Argb color = 0;
  bool deletable = false;  // built-in profiles are not
};
QList<ProfileCard> profileCards(const QList<AlertProfilePtr>& profiles, Argb accent);

// What "New profile" stores before the editor opens.
AlertProfile newAlertProfile();
// The editor's copy: written as JSON and read back, so nothing is shared with the stored one.
AlertProfile editorCopy(const AlertProfile& profile);
// The name Save stores: a built-in profile keeps its own; else the typed text
// trimmed, "Profile" when that leaves nothing.
QString savedProfileName(const AlertProfile& profile, const QString& typed);
// The sound drop-down's entry (an index into ToneLibrary::tones()): the
// profile's tone, else Bell's (a custom sound shows Bell without changing).
int shownToneIndex(const QString& soundId);
// "Never" for 0, else "3×".
QString giveUpText(int maxNags);

}  // namespace mp
