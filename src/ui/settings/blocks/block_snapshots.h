#pragma once

#include "core/ports/desktop_steps.h"
#include "core/records/record_ptrs.h"

#include <QList>
#include <QString>
#include <QTime>

#include <optional>

namespace mp {

// What the settings building blocks show, worked out without widgets.

// A row at least this wide keeps its control on the label's line; a narrower
// one puts the control under the label in a strip that scrolls sideways.
constexpr int kSettingsRowInline = 480;
inline bool settingsRowInline(int width) { return width >= kSettingsRowInline; }

// Continuous sliders move in this many steps between their minimum and maximum;
// a slider of whole units (minutes, say) has one step per unit.
constexpr int kSliderSteps = 1000;
// The step that shows `value`: clamped into the range, so a stored value above
// the maximum puts the thumb at the end.
int sliderStep(double value, double minimum, double maximum, int steps = kSliderSteps);
// The value at a step.
double sliderValue(int step, double minimum, double maximum, int steps = kSliderSteps);

// A stored minute of the day as a time: wrapped into 0..1439 first (a stored
// 1500 is 1:00 AM, -30 is 11:30 PM), so the time is always valid.
QTime timeOfMinutes(qint64 minutes);
inline int minutesOf(QTime time) { return time.hour() * 60 + time.minute(); }
// The time button's text: that time in the 12- or 24-hour clock.
QString timeButtonText(qint64 minutes, bool use24h);

// The profile a picker shows for a stored id: that profile when it still
// exists, else the first one (shown only, never written); none without profiles.
std::optional<QString> shownProfileId(const QList<AlertProfilePtr>& profiles, const QString& id);

struct DisplayPickerEntry {
  std::optional<QString> value;  // none: no display
  QString label;
};
struct DisplayPickerSnapshot {
  QList<DisplayPickerEntry> entries;
  int shown = 0;  // the chosen id when connected now, else the entry for no display
};
// `sameAsWidget` names the first entry "Same as widget", else "Primary display".
DisplayPickerSnapshot displayPickerSnapshot(const QList<DesktopDisplay>& displays, const std::optional<QString>& chosen,
                                            bool sameAsWidget);

// What a secret field saves: the typed text trimmed; empty removes the secret.
inline QString secretToSave(const QString& typed) { return typed.trimmed(); }

}  // namespace mp
