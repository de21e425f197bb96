/*
 * Turns routine records into the plain values a card shows, so the widgets need no dates, settings
 * or counting of their own. routinesSectionSnapshot gathers today's routines and builds a card for
 * each through routineCardSnapshot, while routineNextText words the tail of the message after an
 * action. The state is only read here.
 */
#include "ui/pages/routines/routine_card_snapshot.h"

#include "core/format/date_time_format.h"
#include "core/records/reminder.h"
#include "core/settings/settings.h"
#include "core/state/app_state.h"
#include "core/time/clock.h"

#include <QLocale>

#include <algorithm>

namespace mp {

namespace {

// Uses a fixed English locale, so the day's name matches the English text around it on any system.
QString fullWeekday(const QDate& day) {
  static const QLocale english(QLocale::English, QLocale::UnitedStates);
  return english.dayName(day.dayOfWeek(), QLocale::LongFormat);
}

}  // namespace

RoutineCardSnapshot routineCardSnapshot(const Reminder& r, const Settings& settings, Time now, bool compact,
                                        double fontScale) {
  RoutineCardSnapshot s;
  s.id = r.id;
  s.title = r.title.isEmpty() ? QStringLiteral("Routine") : r.title;
  s.color = r.color.value_or(kRoutineColor);
  if (r.due) {
    // Measured against the start of today, not the current time. On Tuesday at 15:00 a routine due
    // at 07:00 that day still shows its time, while one due Monday at 23:00 shows "From Monday".
    if (*r.due < now.startOfDay()) {
      s.behind = true;
      s.when = QStringLiteral("From ") + fullWeekday(r.due->date());
    } else {
      s.when = r.allDay ? QStringLiteral("Today") : fmtTime(*r.due, settings);
    }
  }
  const qsizetype total = r.subtasks.size();
  const qsizetype done = std::ranges::count_if(r.subtasks, [](const SubTask& t) { return t.done; });
  if (total > 0) {
    // Two of five steps give 0.4. The count covers all steps, including those a compact card
    // leaves out.
    s.progress = static_cast<double>(done) / static_cast<double>(total);
    s.count = QStringLiteral("%1 of %2").arg(done).arg(total);
  } else {
    s.count = QStringLiteral("No steps");
  }
  // With six steps a compact card lists four and adds "+2 more"; the full card lists all six.
  const qsizetype shown = compact ? std::min(total, kCompactRoutineSteps) : total;
  s.steps.reserve(shown);
  for (qsizetype i = 0; i < shown; ++i) {
    const SubTask& step = r.subtasks[i];
    s.steps.append({.id = step.id, .text = step.text, .done = step.done});
  }
  if (total > shown) s.more = QStringLiteral("+%1 more").arg(total - shown);
  s.compact = compact;
  // The font scale applies to the compact form only: at 1.5 its title goes from 13 to 19.5, while
  // a full card stays at 15.
  const double scale = compact ? fontScale : 1.0;
  s.iconSize = (compact ? 16 : 20) * scale;
  s.titleSize = (compact ? 13 : 15) * scale;
  s.textSize = (compact ? 12 : 13.5) * scale;
  s.smallSize = (compact ? 11 : 12.5) * scale;
  return s;
}

// Brings its own leading separator, so the caller can append it straight to the title.
QString routineNextText(const Reminder& r, const Settings& settings) {
  if (!r.due) return {};
  return QStringLiteral(" · next ") + fmtDue(*r.due, settings, r.allDay);
}

RoutinesSectionSnapshot routinesSectionSnapshot(const AppState& state) {
  RoutinesSectionSnapshot s;
  const QList<ReminderPtr> today = state.routinesToday();
  // With routines but none due today the section stays and shows only its empty line.
  s.present = !today.isEmpty() || !state.routines().isEmpty();
  if (!s.present) return s;
  if (today.isEmpty()) s.emptyLine = QStringLiteral("All done for today.");
  // One reading of the clock serves all cards, so they agree on what today is even around
  // midnight.
  const Time at = now();
  for (const ReminderPtr& r : today) s.cards.append(routineCardSnapshot(*r, state.settings(), at));
  return s;
}

}  // namespace mp
