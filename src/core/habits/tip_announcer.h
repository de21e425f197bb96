#pragma once

#include "core/habits/tip.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace mp {

class AppState;

// The word for this device in what the user reads.
QString _here();

// What the suggestions card and the announcer ask of the habit advisor.
struct HabitAdvice {
  QString basis;
  QStringList noticed;
  std::vector<Tip> tips;
};
// Asks a fresh advisor over the state's habit record, settings and history.
using AdviceSource = std::function<HabitAdvice(const AppState& state)>;
HabitAdvice adviceOf(const AppState& state);

// The current suggestions, whether learning is on or not.
std::vector<Tip> currentTips(const AppState& state, const AdviceSource& advice = adviceOf);

// Raises at most one new suggestion every three days as an info alert.
void announceTip(AppState& state, const AdviceSource& advice = adviceOf);

}  // namespace mp
