#pragma once

#include "core/settings/settings_enums.h"
#include "core/time/time.h"
#include "ui/kit/segmented_choice.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace mp {

struct Settings;

// The minutes between spoken summaries on offer: 15 … 240.
const QList<int>& narrationIntervals();
// "15 min", "1 h", "1 h 30 min".
QString narrationIntervalLabel(int minutes);
// The entry the drop-down shows for a stored interval: that one when offered,
// else one hour (shown only; the stored value stays until the user picks).
int shownNarrationInterval(std::int64_t stored);

// The automatic narration switch's subtitle: "Off" while it is off or nothing
// is armed, else "Next update at " and when.
QString narrationNextText(const Settings& settings, std::optional<Time> next);

// "Rest of today", "Coming up", "This week".
QList<Segment> narrationScopeSegments(NarrationScope scope);
// "Heads-up", "Brief", "Detailed", "Everything".
QList<Segment> readOutDetailSegments(ReadOutDetail detail);
// The level's name as the mail section names it.
QString readOutDetailName(ReadOutDetail detail);
// What one mail sounds like at a level, quoted: the row's subtitle.
QString readOutSample(ReadOutDetail detail);
// "Try it": a sample mail's read-out, the item separator, a sample phone
// notification's read-out, both at `detail` with no word limit.
QString readOutTrial(ReadOutDetail detail);

// The backup voice drop-down: "System default" (none), then the installed voices.
struct BackupVoiceChoices {
  QList<std::optional<QString>> values;
  QStringList labels;
  int shown = 0;  // the stored voice while installed, else "System default"
};
BackupVoiceChoices backupVoiceChoices(const QStringList& installed, const std::optional<QString>& stored);

// The slider labels: "3 h", "4", "1.0×", "90%".
QString soonHoursLabel(double hours);
QString itemsLabel(double items);
QString rateLabel(double rate);
QString volumeLabel(double volume);

// The new-mail switch asks for an account first while there is none.
QString newMailSubtitle(bool hasAccounts);

}  // namespace mp
