/*
 * Pure calculations behind the settings controls: slider positions, times of day and what the two
 * drop-downs show. Nothing here keeps state or touches a widget, so the pickers can call in on
 * each refill and simply display the result.
 */
#include "ui/settings/blocks/block_snapshots.h"

#include "core/format/date_time_format.h"
#include "core/records/alert_profile.h"

#include <algorithm>
#include <cmath>

namespace mp {

int sliderStep(double value, double minimum, double maximum, int steps) {
  // Written as a negation so that a NaN bound is caught too; equal bounds would divide by zero
  // below.
  if (!(maximum > minimum) || std::isnan(value) || steps < 1) return 0;
  const double clamped = std::clamp(value, minimum, maximum);
  // With 5 to 60 in 55 steps, a value of 20 gives 15 / 55 * 55, so step 15.
  return static_cast<int>(std::lround((clamped - minimum) / (maximum - minimum) * steps));
}

double sliderValue(int step, double minimum, double maximum, int steps) {
  if (steps < 1) return minimum;
  const int s = std::clamp(step, 0, steps);
  return minimum + (maximum - minimum) * s / steps;
}

QTime timeOfMinutes(qint64 minutes) {
  constexpr qint64 kDay = 24 * 60;
  // The remainder keeps the sign in C++: -30 stays -30, and adding a day gives 1410, or 23:30.
  const auto inDay = static_cast<int>(((minutes % kDay) + kDay) % kDay);
  return {inDay / 60, inDay % 60};
}

QString timeButtonText(qint64 minutes, bool use24h) { return fmtTime(timeOfMinutes(minutes), use24h); }

std::optional<QString> shownProfileId(const QList<AlertProfilePtr>& profiles, const QString& id) {
  if (profiles.isEmpty()) return std::nullopt;
  for (const AlertProfilePtr& p : profiles)
    if (p->id == id) return id;
  return profiles.first()->id;
}

DisplayPickerSnapshot displayPickerSnapshot(const QList<DesktopDisplay>& displays, const std::optional<QString>& chosen,
                                            bool sameAsWidget) {
  DisplayPickerSnapshot s;
  s.entries.append({std::nullopt, sameAsWidget ? QStringLiteral("Same as widget") : QStringLiteral("Primary display")});
  for (const DesktopDisplay& d : displays) {
    // Taken before the append, the size is this display's own index: 1 for the first, as entry 0
    // means none.
    if (chosen && d.id == *chosen) s.shown = static_cast<int>(s.entries.size());
    s.entries.append({d.id, d.primary ? d.label + QStringLiteral(" · primary") : d.label});
  }
  return s;
}

}  // namespace mp
