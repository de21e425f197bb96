/*
 * Works out what the suggestions card shows, as plain values without widgets, from the settings,
 * the habit data and the card's view state. The advice is fetched through a callback, so that the
 * learning setting can decide whether it is needed at all.
 */
#include "ui/tips_card/tips_card_snapshot.h"

#include "core/habits/habit_data.h"
#include "core/settings/settings.h"

namespace mp {

// Keys match exactly, case included: "quiet" gives "bedtime", while "Quiet" falls through to
// "tune".
QString tipIcon(const QString& key) {
  static const std::pair<const char*, const char*> icons[] = {
      {"alarm", "alarm"},     {"snooze", "snooze"}, {"quiet", "bedtime"}, {"voice", "record_voice_over"},
      {"phone", "smartphone"}, {"email", "mail"},   {"sun", "wb_sunny"},  {"schedule", "schedule"}};
  for (const auto& [k, icon] : icons)
    if (key == QLatin1String(k)) return QString::fromLatin1(icon);
  return QStringLiteral("tune");
}

TipsCardSnapshot tipsCardSnapshot(const Settings& settings, const HabitData& data,
                                  const std::function<HabitAdvice()>& ask, const TipsCardState& state) {
  TipsCardSnapshot s;
  s.learning = settings.learnHabits;
  s.canForget = !data.isEmpty();
  s.noticedOpen = state.noticedOpen;
  if (state.lastApplied) s.done = QStringLiteral("Done: ") + *state.lastApplied;
  // Returning here leaves the tips and the notes empty. done and canForget are already set, so
  // stored habits can still be forgotten while learning is off.
  if (!s.learning) {
    s.line = QStringLiteral("Learning is off on this device.");
    return s;
  }
  HabitAdvice advice = ask();
  if (advice.tips.empty())
    s.line = QStringLiteral(
                 "Nothing to change right now. Mirel Pindle keeps an eye on how you answer alerts and read-outs "
                 "here, and suggests settings when it spots a pattern. ") +
             advice.basis;
  else
    s.line = QStringLiteral("Based on how you use Mirel Pindle on this ") + _here() + QStringLiteral(".");
  // The lists are moved out last, after the test for empty tips and the use of the basis text
  // above.
  s.tips = std::move(advice.tips);
  s.noticed = std::move(advice.noticed);
  return s;
}

}  // namespace mp
