/*
 * Computes what the week page shows, as plain values without widgets. routinesWeekSnapshot
 * prepares one card per routine, then copies it into each of the seven days the routine falls on,
 * under a key of its own. The texts come from weekCaption and weekSubtitle.
 */
#include "ui/pages/routines/routines_week_snapshot.h"

#include "core/format/date_time_format.h"
#include "core/records/reminder.h"
#include "core/state/app_state.h"
#include "ui/pages/routines/routine_card_snapshot.h"

#include <QLocale>
#include <QStringList>

namespace mp {

namespace {

// Names come from a fixed English locale, whatever the system language. If today is Tuesday 4
// February, offset 0 gives "Today · Tue 4 Feb", offset 1 "Tomorrow · Wed 5 Feb" and offset 2
// "Thursday 6 Feb".
QString weekCaption(const QDate& day, int offset) {
  static const QLocale english(QLocale::English, QLocale::UnitedStates);
  const QString dayMonth = QString::number(day.day()) + QLatin1Char(' ') + english.monthName(day.month(), QLocale::ShortFormat);
  if (offset > 1) return english.dayName(day.dayOfWeek(), QLocale::LongFormat) + QLatin1Char(' ') + dayMonth;
  const QString shortDay = english.dayName(day.dayOfWeek(), QLocale::ShortFormat) + QLatin1Char(' ') + dayMonth;
  return (offset == 0 ? QStringLiteral("Today · ") : QStringLiteral("Tomorrow · ")) + shortDay;
}

QString weekSubtitle(const Reminder& r, const Settings& settings) {
  QStringList parts;
  if (r.due && !r.allDay) parts << fmtTime(*r.due, settings);
  parts << r.repeat.describe();
  if (!r.subtasks.isEmpty()) parts << routineStepCount(r.subtasks.size());
  // An empty part would leave a doubled separator in the joined line.
  parts.removeAll(QString());
  return parts.join(QStringLiteral(" · "));
}

}  // namespace

QString routineStepCount(qsizetype steps) {
  if (steps <= 0) return {};
  return steps == 1 ? QStringLiteral("1 step") : QString::number(steps) + QStringLiteral(" steps");
}

RoutinesWeekSnapshot routinesWeekSnapshot(const AppState& state, Time now, int windowWidth) {
  RoutinesWeekSnapshot s;
  // Set before the early return, because the add action is shown without routines too. A width of
  // 479 gives the icon, 480 the text.
  s.iconAdd = windowWidth < kRoutinesWeekTextAddWidth;
  const QList<ReminderPtr> routines = state.routines();
  s.empty = routines.isEmpty();
  if (s.empty) return s;
  // Each routine's line is the same on every day it falls on.
  QList<RoutineWeekCard> lines;
  // Entry i belongs to routines[i], which the day loop relies on. The key stays empty here, as it
  // depends on the day.
  lines.reserve(routines.size());
  for (const ReminderPtr& r : routines)
    lines.append({.id = r->id,
                  .title = r->title.isEmpty() ? QStringLiteral("Routine") : r->title,
                  .color = r->color.value_or(kRoutineColor),
                  .subtitle = weekSubtitle(*r, state.settings())});
  const QDate today = now.date();
  for (int d = 0; d < 7; ++d) {
    const QDate day = today.addDays(d);
    // The key counts from today and is not tied to a date. After midnight "day-0" stands for the
    // new day, with a new caption.
    RoutineWeekDay block{.key = QStringLiteral("day-%1").arg(d), .caption = weekCaption(day, d)};
    for (qsizetype i = 0; i < routines.size(); ++i) {
      if (!AppState::routineOn(*routines[i], day)) continue;
      RoutineWeekCard card = lines[i];
      // A daily routine appears seven times, so the id alone would not be unique; the day's key in
      // front makes it so.
      card.key = block.key + QLatin1Char('-') + card.id;
      block.cards.append(std::move(card));
    }
    // A day without cards is added as well, since the page shows it as a rest day.
    s.days.append(std::move(block));
  }
  return s;
}

}  // namespace mp
