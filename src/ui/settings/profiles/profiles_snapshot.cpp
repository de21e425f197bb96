/*
 * Derives what the cards and the editor display from a profile's values, and holds the rules for
 * presets, copies and stored names, all without touching a widget. profileCards combines the icon,
 * colour and subtitle functions for each profile, while the editor calls the others as its
 * controls change. applyIntensityPreset is the one function that modifies its argument.
 */
#include "ui/settings/profiles/profiles_snapshot.h"

#include "core/format/intensity_text.h"
#include "core/sound/tone_library.h"

#include <QStringList>

#include <cmath>

namespace mp {

// Built on the first call and shared afterwards, so the returned reference stays valid.
const QList<AlertIntensity>& alertIntensities() {
  static const QList<AlertIntensity> all{AlertIntensity::silent, AlertIntensity::gentle, AlertIntensity::standard,
                                         AlertIntensity::loud, AlertIntensity::violent};
  return all;
}

// Standard leaves the switch and shares the last return with any value outside the enum. With no
// default case, a compiler can warn when an enumerator is added.
QString intensityIcon(AlertIntensity intensity) {
  switch (intensity) {
    case AlertIntensity::silent:
      return QStringLiteral("notifications_off");
    case AlertIntensity::gentle:
      return QStringLiteral("eco");
    case AlertIntensity::standard:
      break;
    case AlertIntensity::loud:
      return QStringLiteral("campaign");
    case AlertIntensity::violent:
      return QStringLiteral("alarm");
  }
  return QStringLiteral("notifications");
}

// Only standard depends on the accent, so its colour has to be computed again when that setting
// changes.
Argb intensityColor(AlertIntensity intensity, Argb accent) {
  switch (intensity) {
    case AlertIntensity::silent:
      return 0xFF9AA1B5;
    case AlertIntensity::gentle:
      return 0xFF3DD68C;
    case AlertIntensity::standard:
      break;
    case AlertIntensity::loud:
      return 0xFFFFB547;
    case AlertIntensity::violent:
      return 0xFFFF5C6C;
  }
  return accent;
}

// Presets do not undo one another: violent followed by gentle gives chime at 0.35, but escalate,
// persistent and takeover stay on and the nag interval stays at 2.
void applyIntensityPreset(AlertProfile& p, AlertIntensity intensity) {
  p.intensity = intensity;
  switch (intensity) {
    case AlertIntensity::silent:
      p.sound = ToneLibrary::kNone;
      p.volume = 0;
      break;
    case AlertIntensity::gentle:
      p.sound = QStringLiteral("chime");
      p.volume = 0.35;
      break;
    case AlertIntensity::standard:
      p.sound = ToneLibrary::kBell;
      p.volume = 0.65;
      break;
    case AlertIntensity::loud:
      p.sound = QStringLiteral("alarm");
      p.volume = 0.9;
      p.persistent = true;
      break;
    case AlertIntensity::violent:
      p.sound = QStringLiteral("klaxon");
      p.volume = 1.0;
      p.escalate = true;
      p.persistent = true;
      p.takeover = true;
      p.nagEveryMinutes = 2;
      break;
  }
}

// The first three parts are always there; the others appear only when their switch is on, so a
// hidden nag interval is not mentioned.
QString profileSubtitle(const AlertProfile& p) {
  QStringList parts{intensityLabel(p.intensity), ToneLibrary::nameOf(p.sound),
                    QString::number(std::lround(p.volume * 100)) + QLatin1Char('%')};
  if (p.escalate) parts << QStringLiteral("escalating");
  if (p.persistent) {
    QString nag = QStringLiteral("nags every %1 min").arg(p.nagEveryMinutes);
    // Zero means no limit, so the count is left out: an interval of 2 reads "nags every 2 min",
    // and with a limit of 3 "nags every 2 min ×3".
    if (p.maxNags >= 1) nag += QStringLiteral(" ×%1").arg(p.maxNags);
    parts << nag;
  }
  if (p.takeover) parts << QStringLiteral("takeover");
  return parts.join(QStringLiteral(" · "));
}

// Cards keep the order of the profiles. The pointers are dereferenced unchecked, so none may be
// null.
QList<ProfileCard> profileCards(const QList<AlertProfilePtr>& profiles, Argb accent) {
  QList<ProfileCard> cards;
  for (const AlertProfilePtr& p : profiles)
    cards.append({.id = p->id,
                  .name = p->name,
                  .subtitle = profileSubtitle(*p),
                  .icon = intensityIcon(p->intensity),
                  .color = intensityColor(p->intensity, accent),
                  .deletable = !p->builtIn});
  return cards;
}

AlertProfile newAlertProfile() { return AlertProfile{.name = QStringLiteral("My profile")}; }

// A field that toJson or fromJson leaves out would not reach the editor, and Save would then store
// the profile without its value.
AlertProfile editorCopy(const AlertProfile& profile) {
  return AlertProfile::fromJson(Json::parse(profile.toJson().dump()));
}

// "  Gym " is stored as "Gym".
QString savedProfileName(const AlertProfile& profile, const QString& typed) {
  if (profile.builtIn) return profile.name;
  const QString name = typed.trimmed();
  return name.isEmpty() ? QStringLiteral("Profile") : name;
}

// Bell's position is noted on the way, so one pass is enough. If neither the sound nor Bell is in
// the list, the result is 0.
int shownToneIndex(const QString& soundId) {
  const std::vector<Tone>& tones = ToneLibrary::tones();
  int bell = 0;
  for (std::size_t i = 0; i < tones.size(); ++i) {
    if (tones[i].id == soundId) return static_cast<int>(i);
    if (tones[i].id == ToneLibrary::kBell) bell = static_cast<int>(i);
  }
  return bell;
}

QString giveUpText(int maxNags) {
  return maxNags == 0 ? QStringLiteral("Never") : QString::number(maxNags) + QStringLiteral("×");
}

}  // namespace mp
