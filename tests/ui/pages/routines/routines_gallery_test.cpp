// Renders the routine cards, the Today section, the "Add a routine" sheet, the
// gym plan dialog and the week page in both themes into PNGs under the build
// folder, for a person to look at.
#include "core/records/reminder.h"
#include "core/state/app_state.h"
#include "support/fakes/fake_openers.h"
#include "support/gallery.h"
#include "support/state_items.h"
#include "support/view_fixture.h"
#include "ui/kit/bottom_sheet.h"
#include "ui/pages/routines/gym_plan_dialog.h"
#include "ui/pages/routines/routine_card.h"
#include "ui/pages/routines/routine_templates.h"
#include "ui/pages/routines/routine_templates_sheet.h"
#include "ui/pages/routines/routines_section_view.h"
#include "ui/pages/routines/routines_week_view.h"
#include "ui/pages/today/today_view.h"
#include "ui/theme/theme_style.h"
#include "ui/widget/widget_view.h"

#include <QApplication>
#include <QDialog>
#include <QScrollArea>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace mp::test {
namespace {

class RoutinesGallery : public testing::Test {
 protected:
  RoutinesGallery() {
    fx.state().updateSettings([](Settings& s) { s.use24h = true; });
    fx.f.time.advanceTo(dayAt(0, 8, 20));
  }
  ~RoutinesGallery() override { applyTheme(*qApp, buildTheme(Settings{}, Brightness::dark)); }

  ReminderPtr add(Reminder r, int ticked = 0) {
    r.kind = ItemKind::routine;
    r.listId = QStringLiteral("routines");
    for (int i = 0; i < ticked && i < r.subtasks.size(); ++i) r.subtasks[i].done = true;
    return hold(fx.state(), std::move(r));
  }
  static QList<SubTask> steps(const QStringList& texts) {
    QList<SubTask> list;
    for (const QString& t : texts) list.append({.text = t});
    return list;
  }

  // A morning routine half done, one behind since yesterday, one without steps, a gym plan and a Sunday reset.
  void fill() {
    const RoutineTemplate& morning = routineTemplates().at(0);
    add({.title = morning.name, .due = dayAt(0, 7), .subtasks = steps(morning.steps), .repeat = {.freq = RepeatFreq::daily}}, 2);
    add({.title = "Evening wind-down with a title long enough to be cut", .due = dayAt(-1, 21, 30),
         .subtasks = steps(routineTemplates().at(1).steps), .repeat = {.freq = RepeatFreq::daily}}, 1);
    add({.title = "Plank", .due = dayAt(0, 12), .color = 0xFFB383FF, .repeat = {.freq = RepeatFreq::daily, .interval = 2}});
    add({.title = "Water the balcony", .due = dayAt(0, 0), .allDay = true, .subtasks = steps({"Tomatoes"}),
         .repeat = {.freq = RepeatFreq::weekly, .weekdays = {3, 6}}});
    for (const auto& [day, name] : {std::pair{1, "Chest + triceps"}, std::pair{5, "Legs + shoulders"}})
      add({.title = QStringLiteral("Gym: ") + QString::fromUtf8(name), .due = dayAt(day == 1 ? 5 : 2, 17, 30),
           .subtasks = steps(gymSteps(QString::fromUtf8(name))), .repeat = {.freq = RepeatFreq::weekly, .weekdays = {day}}});
    const RoutineTemplate& sunday = routineTemplates().at(3);
    add({.title = sunday.name, .due = dayAt(4, 10), .subtasks = steps(sunday.steps),
         .repeat = {.freq = RepeatFreq::weekly, .weekdays = {7}}});
  }

  void themes(const std::function<void(const QString&)>& draw) {
    for (const Brightness b : {Brightness::light, Brightness::dark}) {
      const Theme t = buildTheme(Settings{}, b);
      applyTheme(*qApp, t);
      current = fx.context;
      current.theme = &t;
      draw(b == Brightness::dark ? QStringLiteral("dark") : QStringLiteral("light"));
    }
  }

  ViewFixture fx;
  ViewContext current;
  FakeOpeners openers;
};

void settleRoutines(QWidget* w) {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  if (w->layout()) w->resize(w->width(), std::max(w->height(), w->layout()->sizeHint().height()));
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

TEST_F(RoutinesGallery, TheSectionAndTheCompactCards) {
  fill();
  themes([&](const QString& tag) {
    {
      QWidget window;
      window.setAutoFillBackground(true);
      auto* column = new QVBoxLayout(&window);
      column->setContentsMargins(16, 8, 16, 16);
      column->addWidget(new RoutinesSection(current, {}, &window));
      window.resize(520, 100);
      window.show();
      settleRoutines(&window);
      saveToGallery(&window, QStringLiteral("routines_section_%1").arg(tag));
    }
    for (const double scale : {1.0, 1.5}) {
      QWidget window;
      window.setAutoFillBackground(true);
      auto* column = new QVBoxLayout(&window);
      column->setContentsMargins(10, 10, 10, 10);
      column->setSpacing(6);
      for (const ReminderPtr& r : fx.state().routinesToday()) {
        auto* card = new RoutineCard(current, {}, &window);
        card->setCard(routineCardSnapshot(*r, fx.settings(), fx.f.time.now(), true, scale));
        column->addWidget(card);
      }
      window.resize(340, 100);
      window.show();
      settleRoutines(&window);
      saveToGallery(&window, QStringLiteral("routines_compact_%1_%2").arg(scale == 1.0 ? "1" : "1_5", tag));
    }
  });
}

TEST_F(RoutinesGallery, TheSheetAndTheGymDialog) {
  themes([&](const QString& tag) {
    QWidget window;
    window.setAutoFillBackground(true);
    window.resize(640, 720);
    window.show();
    auto* sheet = new BottomSheet(&window, *current.theme, QStringLiteral("Add a routine"));
    sheet->setContent(routineTemplatesContent(*current.theme, [](const QString&) {}));
    sheet->show();
    settleRoutines(sheet);
    saveToGallery(&window, QStringLiteral("routines_sheet_%1").arg(tag));
    delete sheet;

    QDialog* dialog = makeGymPlanDialog(current, std::make_shared<GymPlan>(), &window);
    dialog->show();
    settleRoutines(dialog);
    saveToGallery(dialog, QStringLiteral("routines_gym_dialog_%1").arg(tag));
    delete dialog;
  });
}

TEST_F(RoutinesGallery, TheWeekAtItsWidths) {
  themes([&](const QString& tag) {
    QWidget window;
    window.setAutoFillBackground(true);
    window.resize(800, 700);
    window.show();
    RoutinesWeekPage::open(current, openers, &window);
    settleRoutines(&window);
    saveToGallery(&window, QStringLiteral("routines_week_empty_%1").arg(tag));
  });
  fill();
  themes([&](const QString& tag) {
    for (const int width : {800, 420}) {
      QWidget window;
      window.setAutoFillBackground(true);
      window.resize(width, 900);
      window.show();
      RoutinesWeekPage::open(current, openers, &window);
      settleRoutines(&window);
      saveToGallery(&window, QStringLiteral("routines_week_%1_%2").arg(width).arg(tag));
    }
  });
}

TEST_F(RoutinesGallery, TheWidgetsCompactCards) {
  fill();
  for (const double scale : {1.0, 1.5}) {
    fx.state().updateSettings([&](Settings& s) { s.widgetFontScale = scale; });
    themes([&](const QString& tag) {
      WidgetView widget(current);
      widget.resize(320, 620);
      widget.show();
      for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
      saveToGallery(&widget, QStringLiteral("routines_widget_%1_%2").arg(scale == 1.0 ? "1" : "1_5", tag));
    });
  }
}

TEST_F(RoutinesGallery, TheTodayPagesRoutinesSection) {
  fill();
  themes([&](const QString& tag) {
    TodayPage page(PageContext{.view = current, .openers = &openers});
    page.resize(900, 700);
    page.show();
    for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
    page.resize(900, page.scroll()->widget()->sizeHint().height());
    for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
    saveToGallery(&page, QStringLiteral("routines_today_page_%1").arg(tag));
  });
}

}  // namespace
}  // namespace mp::test
