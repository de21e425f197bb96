#pragma once

#include "core/alerts/active_alert.h"
#include "ui/theme/argb.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <vector>

namespace mp {

class AppState;
struct Settings;
struct Theme;

// The minutes the snooze menu offers: the presets in their order without
// repeats (those not positive left out, as snoozing refuses them), then for a
// reminder alert 1440, 2880 and 10080 unless already there.
QList<std::int64_t> snoozeChoices(const std::vector<std::int64_t>& presets, AlertKind kind);
// "10 minutes", "1 hour", "2 hours", "Tomorrow", "2 days", "Next week".
QString snoozeLabel(std::int64_t minutes);
// "In 10 min · 14:30", "Was due 3 min ago", "Due now · 14:30", or empty without a due time.
QString alertDueLine(const PlannedAlert& alert, const Settings& settings);

// The card's look at pulse value p (0 when it does not flash).
struct AlertFlash {
  Argb background = 0;
  Argb border = 0;
  double borderWidth = 1.5;
};

struct AlertCardSnapshot {
  Argb accent = 0;
  QString kindIcon;
  QString header;
  QString nagCount;  // "×3", or empty
  bool inGame = false;
  QString title;
  QString subtitle;
  int titleLines = 4;
  int subtitleLines = 1;
  bool info = false;
  // The text to look for codes in, for info alerts; empty otherwise.
  QString codesText;
  // The main button's label; empty for a briefing (no main button).
  QString doneLabel;
  Argb doneText = 0;
  // Loud and violent alerts that were not missed.
  bool flashes = false;
  bool violent = false;
  Argb surface = 0;
};

AlertCardSnapshot alertCardSnapshot(const ActiveAlert& alert, const AppState& state, const Theme& theme,
                                    bool large);
AlertFlash alertFlash(const AlertCardSnapshot& card, double p);

}  // namespace mp
