/*
 * Checks project cards at two levels. The snapshot tests turn a Reminder into the texts, footer,
 * progress and sizes a card shows, with no widget involved. The widget tests put a ProjectsSection
 * in a shown window, store projects in the app state, click or complete them, and then read back
 * both the state and the section. The section follows the state through a refresh, so a test
 * redraws between a change and reading the section. Undo is exercised through the snackbar as well
 * as through a callback handed to completeProject.
 */
#include "ui/pages/projects/project_card_view.h"

#include "core/format/date_time_format.h"
#include "core/state/app_state.h"
#include "support/fakes/fake_openers.h"
#include "support/qstring_printer.h"
#include "support/state_items.h"
#include "support/view_fixture.h"
#include "ui/kit/state_reads.h"
#include "ui/kit/tappable.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace mp::test {
namespace {

constexpr Argb kPrimary = 0xFF123456;

// Ticks the first steps in order, so steps(5, 2) has Step 1 and Step 2 done and Step 3 as the next
// one.
QList<SubTask> steps(int count, int done) {
  QList<SubTask> out;
  for (int i = 0; i < count; ++i) out.append({.text = QStringLiteral("Step %1").arg(i + 1), .done = i < done});
  return out;
}

// Wednesday 16 December 2026, 09:00.
class ProjectCards : public testing::Test {
 protected:
  // kPrimary stands in for the theme colour, so a test can tell a card that fell back to it from
  // one using the reminder's own colour.
  ProjectCardSnapshot card(const Reminder& r, bool compact = false) {
    return projectCardSnapshot(r, fx.settings(), kPrimary, fx.f.time.now(), compact);
  }

  ViewFixture fx;
};

TEST_F(ProjectCards, TheFooterIsTheFirstThatApplies) {
  const Reminder none{.title = QStringLiteral("Garden"), .kind = ItemKind::project};
  const ProjectCardSnapshot full = card(none);
  EXPECT_EQ(full.detail, "No steps yet");
  EXPECT_EQ(full.footer, ProjectFooter::addSteps);
  EXPECT_EQ(full.progress, 0);
  EXPECT_TRUE(full.menu);
  EXPECT_EQ(full.color, kPrimary);
  // The compact form drops the menu and the footer that invites adding steps.
  const ProjectCardSnapshot compact = card(none, true);
  EXPECT_EQ(compact.footer, ProjectFooter::none);
  EXPECT_FALSE(compact.menu);
  EXPECT_EQ(compact.lines, 2);

  // Two of five steps done gives 2 / 5 = 0.4 for the bar, and the bar takes the project's own
  // colour instead of kPrimary.
  const Reminder some{.title = QStringLiteral("Garden"), .color = 0xFF00FF00, .subtasks = steps(5, 2),
                      .kind = ItemKind::project};
  const ProjectCardSnapshot two = card(some);
  EXPECT_EQ(two.detail, "2 of 5 steps");
  EXPECT_EQ(two.footer, ProjectFooter::nextStep);
  EXPECT_EQ(two.nextStepText, "Step 3");
  EXPECT_DOUBLE_EQ(two.progress, 0.4);
  EXPECT_EQ(two.barColor, 0xFF00FF00u);

  // Only Step 2 is ticked here. The next step is the first open one in list order, not the one
  // after the last tick, so Step 1 is expected.
  Reminder outOfOrder = some;
  outOfOrder.subtasks = steps(3, 0);
  outOfOrder.subtasks[1].done = true;
  EXPECT_EQ(card(outOfOrder).nextStepText, "Step 1");

  // With every step ticked the bar changes to the done colour, and the allDone footer stays in the
  // compact form, unlike addSteps.
  const Reminder all{.title = QString(), .subtasks = steps(3, 3), .kind = ItemKind::project};
  const ProjectCardSnapshot done = card(all);
  EXPECT_EQ(done.title, "Untitled project");
  EXPECT_EQ(done.footer, ProjectFooter::allDone);
  EXPECT_EQ(done.barColor, kProjectDoneColor);
  EXPECT_EQ(card(all, true).footer, ProjectFooter::allDone);
}

// A past due reads "was due" and a coming one reads "by". The expected text is built with fmtDue,
// so the test pins the wording around the date and not the date format itself.
TEST_F(ProjectCards, TheDueTimeReadsWasDueOnceItPassed) {
  const Time yesterday = dayAt(-1, 15);
  const Time tomorrow = dayAt(1, 10);
  const ProjectCardSnapshot late =
      card(Reminder{.title = QStringLiteral("Tax"), .due = yesterday, .subtasks = steps(2, 1), .kind = ItemKind::project});
  EXPECT_TRUE(late.overdue);
  EXPECT_EQ(late.detail, "1 of 2 steps · was due " + fmtDue(yesterday, fx.settings()));
  // An all-day project passes true as the third argument of fmtDue, and the detail line has to
  // match that form.
  const ProjectCardSnapshot ahead =
      card(Reminder{.title = QStringLiteral("Tax"), .due = tomorrow, .allDay = true, .kind = ItemKind::project});
  EXPECT_FALSE(ahead.overdue);
  EXPECT_EQ(ahead.detail, "No steps yet · by " + fmtDue(tomorrow, fx.settings(), true));
}

// At scale 1.5 the text sizes become 12.5 * 1.5 = 18.75 and the bar height 4 * 1.5 = 6, so text
// and bar grow together.
TEST_F(ProjectCards, CompactSizesFollowTheFontScale) {
  const ProjectCardSnapshot s = projectCardSnapshot(Reminder{.kind = ItemKind::project}, fx.settings(), kPrimary,
                                                    fx.f.time.now(), true, 1.5);
  EXPECT_DOUBLE_EQ(s.titleSize, 12.5 * 1.5);
  EXPECT_DOUBLE_EQ(s.barHeight, 4 * 1.5);
  EXPECT_DOUBLE_EQ(s.allDoneSize, 12.5 * 1.5);
}

// The field order matters: members are destroyed in reverse, so the window and the section it owns
// go before the openers and the fixture that the section was given.
class ProjectsOnToday : public testing::Test {
 protected:
  // The layout makes the window the section's parent, so the raw section pointer is not deleted
  // here. The window is shown first because isVisible() is false for a child of a hidden window.
  ProjectsOnToday() {
    section = new ProjectsSection(fx.context, &openers, &window);
    auto* column = new QVBoxLayout(&window);
    column->addWidget(section);
    column->addStretch(1);
    window.resize(460, 700);
    window.show();
    redraw();
  }
  // Call this after changing the state and before reading the section's snapshot or its child
  // widgets. A test that reads the state directly can do without it.
  void redraw() {
    ViewFixture::nextTurn();
    section->refreshIfDirty();
  }
  // Forces the kind to project, so callers can leave it out, and returns the reminder as the state
  // holds it instead of the local copy.
  ReminderPtr project(Reminder r) {
    r.kind = ItemKind::project;
    auto p = std::make_shared<Reminder>(std::move(r));
    fx.state().upsertReminder(p);
    redraw();
    return reads::reminderById(fx.state(), p->id);
  }
  // Finds the card by its object name, "project-" plus the reminder id. The result is null when
  // there is no such card, and callers look it up again after a redraw instead of keeping the
  // pointer.
  QWidget* cardOf(const QString& id) { return section->findChild<ProjectCard*>(QStringLiteral("project-") + id); }

  ViewFixture fx;
  FakeOpeners openers;
  QWidget window;
  ProjectsSection* section;
};

TEST_F(ProjectsOnToday, TheSectionCountsTheOpenProjects) {
  EXPECT_FALSE(section->snapshot().present);
  EXPECT_FALSE(section->findChild<QWidget*>(QStringLiteral("projectsSection.label"))->isVisible());
  for (int i = 0; i < 3; ++i) project({.title = QStringLiteral("P%1").arg(i)});
  EXPECT_TRUE(section->snapshot().present);
  EXPECT_EQ(section->snapshot().count, 3);
  EXPECT_TRUE(section->findChild<QWidget*>(QStringLiteral("projectsSection.label"))->isVisible());
  EXPECT_EQ(section->findChild<QLabel*>(QStringLiteral("projectsSection.count"))->text(), "3");
}

TEST_F(ProjectsOnToday, TappingTheNextStepTicksItAndACardOpensTheEditor) {
  const ReminderPtr p = project({.title = QStringLiteral("Move"), .subtasks = steps(3, 1)});
  auto* next = cardOf(p->id)->findChild<Tappable*>(QStringLiteral("nextStep"));
  ASSERT_NE(next, nullptr);
  next->click();
  redraw();
  // Reads the reminder again by id, so the checks look at the current state and not at the pointer
  // taken before the tap.
  const ReminderPtr live = reads::reminderById(fx.state(), p->id);
  EXPECT_TRUE(live->subtasks[1].done);
  EXPECT_EQ(section->snapshot().cards.first().nextStepText, "Step 3");
  EXPECT_EQ(entriesOf(fx.state(), QStringLiteral("done")).first()->title, "Step 2");

  QWidget* card = cardOf(p->id);
  // The next-step row is a tappable of its own, so the click goes near the bottom right corner,
  // where it is expected to reach the card. Exactly one opener call must be recorded.
  QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(card->width() - 30, card->height() - 4));
  EXPECT_EQ(openers.calls, QStringList{"reminder " + p->id});
}

TEST_F(ProjectsOnToday, CompleteThenUndoBringsAOneOffCardBack) {
  const ReminderPtr p = project({.title = QStringLiteral("Paint"), .subtasks = steps(2, 2)});
  // The snackbar is held before completing, so that its offer can be pressed later in the test.
  fx.presenter.holdSnackbar();
  cardOf(p->id)->findChild<QPushButton*>(QStringLiteral("completeProject"))->click();
  redraw();
  EXPECT_EQ(fx.presenter.asked().last(), "snackbar: Project complete: Paint");
  EXPECT_FALSE(section->snapshot().present);
  fx.presenter.pressSnackbar();
  redraw();
  ASSERT_TRUE(section->snapshot().present);
  EXPECT_EQ(section->snapshot().cards.first().done, 2);
  EXPECT_FALSE(reads::reminderById(fx.state(), p->id)->done);
}

// Completing a repeating project moves it to a later due time and unticks its steps instead of
// closing it. Undo therefore has to restore both the old due time and all three ticks.
TEST_F(ProjectsOnToday, UndoGivesAWeeklyProjectBackItsDueTimeAndTickedSteps) {
  const Time due = dayAt(0, 18);
  const ReminderPtr p = project({.title = QStringLiteral("Review"), .due = due, .subtasks = steps(3, 3),
                                 .repeat = {.freq = RepeatFreq::weekly}});
  fx.presenter.holdSnackbar();
  completeProject(fx.context, section, p->id);
  redraw();
  const ReminderPtr moved = reads::reminderById(fx.state(), p->id);
  ASSERT_TRUE(moved->due.has_value());
  EXPECT_GT(*moved->due, due);
  EXPECT_FALSE(moved->subtasks[0].done);
  fx.presenter.pressSnackbar();
  redraw();
  const ReminderPtr back = reads::reminderById(fx.state(), p->id);
  EXPECT_EQ(back->due, due);
  EXPECT_TRUE(back->subtasks[2].done);
  EXPECT_EQ(section->snapshot().cards.first().footer, ProjectFooter::allDone);
}

// With a callback given, the undo offer goes to it and the presenter is asked for nothing. The
// function is moved out and run after completeProject has returned, so it has to work without
// anything local to that call.
TEST_F(ProjectsOnToday, TheWidgetsUndoOfferTakesTheUndo) {
  const ReminderPtr p = project({.title = QStringLiteral("Paint")});
  QString offered;
  std::function<void()> undo;
  completeProject(fx.context, section, p->id, [&](const QString& message, std::function<void()> u) {
    offered = message;
    undo = std::move(u);
  });
  EXPECT_EQ(offered, "Project complete: Paint");
  EXPECT_TRUE(reads::reminderById(fx.state(), p->id)->done);
  undo();
  EXPECT_FALSE(reads::reminderById(fx.state(), p->id)->done);
  EXPECT_TRUE(fx.presenter.asked().isEmpty());
}

}  // namespace
}  // namespace mp::test
