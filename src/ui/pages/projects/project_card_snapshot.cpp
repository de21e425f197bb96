#include "ui/pages/projects/project_card_snapshot.h"

#include "core/format/date_time_format.h"
#include "core/records/reminder.h"

namespace mp {

ProjectCardSnapshot projectCardSnapshot(const Reminder& project, const Settings& settings, Argb fallback, Time now,
                                        bool compact, double fontScale) {
  ProjectCardSnapshot s;
  s.id = project.id;
  s.title = project.title.isEmpty() ? QStringLiteral("Untitled project") : project.title;
  s.color = project.color.value_or(fallback);
  s.steps = int(project.subtasks.size());
  const SubTask* next = nullptr;
  for (const SubTask& step : project.subtasks) {
    if (step.done)
      ++s.done;
    else if (!next)
      next = &step;
  }
  const bool allDone = s.steps > 0 && s.done == s.steps;
  s.progress = s.steps > 0 ? double(s.done) / s.steps : 0;
  s.barColor = allDone ? kProjectDoneColor : s.color;
  s.overdue = project.due && *project.due < now;
  QStringList detail{s.steps == 0 ? QStringLiteral("No steps yet") : QStringLiteral("%1 of %2 steps").arg(s.done).arg(s.steps)};
  if (project.due)
    detail << (s.overdue ? QStringLiteral("was due ") : QStringLiteral("by ")) + fmtDue(*project.due, settings, project.allDay);
  s.detail = detail.join(QStringLiteral(" · "));
  if (allDone) {
    s.footer = ProjectFooter::allDone;
  } else if (next) {
    s.footer = ProjectFooter::nextStep;
    s.nextStepId = next->id;
    s.nextStepText = next->text;
  } else if (!compact) {
    s.footer = ProjectFooter::addSteps;
  }
  s.compact = compact;
  s.menu = !compact;
  s.lines = compact ? 2 : 4;
  s.titleSize = (compact ? 12.5 : 15) * fontScale;
  s.detailSize = (compact ? 10.5 : 12) * fontScale;
  s.nextSize = (compact ? 11.5 : 13) * fontScale;
  s.rocketSize = (compact ? 14 : 18) * fontScale;
  s.checkSize = (compact ? 16 : 20) * fontScale;
  s.barHeight = (compact ? 4 : 6) * fontScale;
  s.radius = (compact ? 10 : 14) * fontScale;
  s.allDoneSize = 12.5 * fontScale;
  s.allDoneIconSize = 16 * fontScale;
  return s;
}

ProjectsSectionSnapshot projectsSectionSnapshot(const QList<ReminderPtr>& projects, const Settings& settings,
                                                Argb fallback, Time now, bool compact, double fontScale) {
  ProjectsSectionSnapshot s;
  s.present = !projects.isEmpty();
  s.count = int(projects.size());
  s.cards.reserve(projects.size());
  for (const ReminderPtr& p : projects) s.cards.append(projectCardSnapshot(*p, settings, fallback, now, compact, fontScale));
  return s;
}

}  // namespace mp
