#pragma once

#include "core/habits/tip_announcer.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace mp {

struct Settings;
struct HabitData;

// The Material icon of a suggestion's icon key; unknown keys get the sliders.
QString tipIcon(const QString& key);

// The card's view state, kept while the card is shown.
struct TipsCardState {
  bool noticedOpen = false;
  std::optional<QString> lastApplied;  // the title of the suggestion applied here last
};

struct TipsCardSnapshot {
  QString line;
  QString done;              // "Done: " + title, or empty
  std::vector<Tip> tips;     // shown only with learning on
  QStringList noticed;       // empty: no "What it's noticed" button
  bool noticedOpen = false;
  bool learning = false;
  bool canForget = false;    // "Forget what it learned"
};

// `ask` is called only with learning on: the advice is not wanted otherwise.
TipsCardSnapshot tipsCardSnapshot(const Settings& settings, const HabitData& data,
                                  const std::function<HabitAdvice()>& ask, const TipsCardState& state);

}  // namespace mp
