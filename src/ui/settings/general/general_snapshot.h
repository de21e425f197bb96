#pragma once

#include "ui/kit/segmented_choice.h"
#include "ui/theme/argb.h"

#include <QList>
#include <QString>

namespace mp {

struct Settings;

// The accent palette in the order shown.
const QList<Argb>& accentPalette();

struct AccentDot {
  Argb color = 0;
  bool marked = false;
  Argb checkColor = 0;  // black on the near-white dot, white on the others
};

// One of the general section's switches: which setting, its texts and value.
struct GeneralSwitch {
  QString key;  // the setting's name
  QString title;
  QString subtitle;
  bool on = false;
  bool startup = false;  // written with the start-up re-apply
};

struct GeneralSnapshot {
  QList<Segment> theme;  // "Dark", "Light", "System"
  QList<AccentDot> accents;
  QList<GeneralSwitch> clock;    // "24-hour clock", "Week starts on Monday"
  QList<GeneralSwitch> startup;  // the "Startup & window" group
};
GeneralSnapshot generalSnapshot(const Settings& settings);

// Stores a switch of the section by its key; false for a key it does not have.
bool setGeneralSwitch(Settings& settings, const QString& key, bool on);

}  // namespace mp
