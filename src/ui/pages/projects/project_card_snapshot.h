#pragma once

#include "core/records/record_ptrs.h"
#include "core/time/time.h"
#include "ui/theme/argb.h"

#include <QList>
#include <QString>

namespace mp {

struct Reminder;
struct Settings;

// The colours that carry meaning on a project card.
inline constexpr Argb kProjectDoneColor = 0xFF3DD68C;
inline constexpr Argb kProjectOverdueColor = 0xFFFF5C6C;

// What closes a card: the first that applies.
enum class ProjectFooter {
  // Every step is done: "Every step is done" and "Complete project".
  allDone,
  // "Next: " and the first open step; a tap ticks it.
  nextStep,
  // No steps, full card: "Add the steps".
  addSteps,
  none,
};

// One open project with its progress and next step, full (the Today page) or
// compact (the desktop widget).
struct ProjectCardSnapshot {
  QString id;
  // The title, or "Untitled project".
  QString title;
  Argb color = 0;
  int steps = 0;
  int done = 0;
  // done ÷ steps; 0 without steps.
  double progress = 0;
  Argb barColor = 0;
  // "2 of 5 steps · by Tomorrow, 9:00 AM", "No steps yet · was due …".
  QString detail;
  bool overdue = false;
  ProjectFooter footer = ProjectFooter::none;
  QString nextStepId;
  QString nextStepText;
  bool compact = false;
  // The "Project" menu button shows on full cards only.
  bool menu = true;
  int lines = 4;
  double titleSize = 15;
  double detailSize = 12;
  double nextSize = 13;
  double rocketSize = 18;
  double checkSize = 20;
  double barHeight = 6;
  double radius = 14;
  double allDoneSize = 12.5;
  double allDoneIconSize = 16;
  bool operator==(const ProjectCardSnapshot&) const = default;
};

// `fallback` is the colour of a project without its own (the theme's primary).
ProjectCardSnapshot projectCardSnapshot(const Reminder& project, const Settings& settings, Argb fallback, Time now,
                                        bool compact = false, double fontScale = 1.0);

// The "Projects" section of the Today page: one full card per open project.
struct ProjectsSectionSnapshot {
  // False without an open project: the section is absent.
  bool present = false;
  int count = 0;
  QList<ProjectCardSnapshot> cards;
  bool operator==(const ProjectsSectionSnapshot&) const = default;
};

// `projects` in the order of `AppState::openProjects`; full cards at scale 1
// on the Today page, compact ones in the widget.
ProjectsSectionSnapshot projectsSectionSnapshot(const QList<ReminderPtr>& projects, const Settings& settings,
                                                Argb fallback, Time now, bool compact = false, double fontScale = 1.0);

}  // namespace mp
