/*
 * Picks the first suggestion not announced before and raises it as an info alert. The learning
 * setting and the three-day pause are checked before the advice source is asked, so a call that
 * fails either check never builds an advisor.
 */
#include "core/habits/tip_announcer.h"

#include "core/habits/habit_advisor.h"
#include "core/habits/habits.h"
#include "core/state/app_state.h"
#include "core/time/clock.h"

namespace mp {

namespace {
constexpr std::int64_t kAnnounceEveryMs = 259'200'000;  // three days
}

QString _here() { return QStringLiteral("computer"); }

HabitAdvice adviceOf(const AppState& state) {
  const HabitAdvisor advisor(state.habits->data(), state.settings(), state.history(), AppState::deviceName(), now());
  return {.basis = advisor.basis(), .noticed = advisor.noticed(), .tips = advisor.tips()};
}

std::vector<Tip> currentTips(const AppState& state, const AdviceSource& advice) { return advice(state).tips; }

void announceTip(AppState& state, const AdviceSource& advice) {
  if (!state.settings().learnHabits) return;
  const std::int64_t at = now().ms();
  // A `lastAnnounced` of 0 passes at once, since the current time in milliseconds far exceeds
  // 259'200'000. A clock set back makes the difference negative, which also counts as too soon.
  if (at - state.habits->data().lastAnnounced < kAnnounceEveryMs) return;
  const std::vector<Tip> tips = currentTips(state, advice);
  const QStringList& told = state.habits->data().announced;
  // `tips` is a local copy, so `chosen` stays valid while marking changes the habit record.
  const auto chosen = std::find_if(tips.begin(), tips.end(), [&](const Tip& t) { return !told.contains(t.id); });
  if (chosen == tips.end()) return;
  // Marked first: the alert may be answered (or fail) before this returns.
  state.habits->markAnnounced(chosen->id);
  state.fireInfo(QStringLiteral("tip-") + chosen->id, QStringLiteral("Suggestion: ") + chosen->title,
                 chosen->text + QStringLiteral(" Apply it in Settings → General."));
}

}  // namespace mp
