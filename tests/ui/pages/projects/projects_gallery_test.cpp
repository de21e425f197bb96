// Renders the project cards, full and compact, in both themes into PNGs under
// the build folder, for a person to look at.
#include "core/state/app_state.h"
#include "support/fakes/fake_openers.h"
#include "support/gallery.h"
#include "support/state_items.h"
#include "support/view_fixture.h"
#include "core/shopping/shopping.h"
#include "ui/pages/projects/project_card_view.h"
#include "ui/pages/today/today_view.h"
#include "ui/theme/theme_style.h"

#include <QApplication>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace mp::test {
namespace {

// Ticks the first steps in the list: the counter goes up once for each text, so a done of 2 ticks
// the first two.
QList<SubTask> galleryStepsOf(std::initializer_list<const char*> texts, int done) {
  QList<SubTask> out;
  int i = 0;
  for (const char* t : texts) out.append({.text = QString::fromUtf8(t), .done = i++ < done});
  return out;
}

class ProjectsGallery : public testing::Test {
 protected:
  // Stores three projects that cover different looks: one past its due with two of five steps
  // done, one without steps but with its own colour, and one all-day project with every step
  // ticked.
  ProjectsGallery() {
    fx.state().updateSettings([](Settings& s) { s.use24h = true; });
    // The two adjacent literals join into one text, so this project has five steps. The long one
    // is third and, with two ticked, becomes the next step, which shows how a card handles text
    // too long for one line.
    hold(fx.state(), {.title = QStringLiteral("Move to the new flat"), .due = dayAt(-1, 17),
                      .subtasks = galleryStepsOf({"Book the van", "Pack the kitchen", "Tell the bank the new address, "
                                                  "and the insurer, the doctor and the dentist too",
                                                  "Hand back the keys", "Clean the old flat"}, 2),
                      .kind = ItemKind::project});
    hold(fx.state(), {.title = QStringLiteral("Garden shed"), .color = 0xFFE0A458, .kind = ItemKind::project});
    hold(fx.state(), {.title = QStringLiteral("Tax return 2026"), .due = dayAt(3, 0), .allDay = true,
                      .subtasks = galleryStepsOf({"Collect receipts", "Fill in the form", "Send it"}, 3),
                      .kind = ItemKind::project});
  }
  // The theme is applied to the whole application and would outlast the test, so the dark one is
  // put back for whatever runs next in the same process.
  ~ProjectsGallery() override { applyTheme(*qApp, buildTheme(Settings{}, Brightness::dark)); }

  ViewFixture fx;
  FakeOpeners openers;
};

TEST_F(ProjectsGallery, TheCardsFullAndCompact) {
  for (const Brightness b : {Brightness::light, Brightness::dark}) {
    const Theme theme = buildTheme(Settings{}, b);
    applyTheme(*qApp, theme);
    // The context is copied so that the fixture's own keeps its theme. The copy points at the
    // local theme, which is declared before the windows and therefore outlives them.
    ViewContext ctx = fx.context;
    ctx.theme = &theme;
    const QString tag = b == Brightness::dark ? QStringLiteral("dark") : QStringLiteral("light");
    {
      // The extra scope destroys this window before the compact one is built.
      QWidget window;
      window.setAutoFillBackground(true);
      auto* column = new QVBoxLayout(&window);
      column->setContentsMargins(16, 8, 16, 16);
      column->addWidget(new ProjectsSection(ctx, &openers, &window));
      column->addStretch(1);
      window.resize(460, 760);
      window.show();
      // Runs several passes, because handling one event can post others, such as layout requests,
      // that have to finish before the picture is taken.
      for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
      saveToGallery(&window, QStringLiteral("projects_section_%1").arg(tag));
    }
    QWidget window;
    window.setAutoFillBackground(true);
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);
    for (const ReminderPtr& p : fx.state().openProjects()) {
      auto* card = new ProjectCard(ctx, {}, &window);
      // The cards are filled directly from snapshots, compact and at scale 1.5, without a section
      // around them.
      card->setCard(projectCardSnapshot(*p, fx.settings(), theme.colors.primary, fx.f.time.now(), true, 1.5));
      column->addWidget(card);
    }
    column->addStretch(1);
    window.resize(340, 560);
    window.show();
    for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
    saveToGallery(&window, QStringLiteral("projects_compact_%1").arg(tag));
  }
}

// Renders each theme at a wide and a narrower page, giving four pictures. The test expects nothing
// of their content.
TEST_F(ProjectsGallery, OnTheTodayPageWithTheShoppingList) {
  // One call takes the whole comma-separated text, eight entries, some with an amount in front.
  fx.state().shopping->add(QStringLiteral("milk, 2 bread, 6 eggs, 1 kg apples, coffee, dish soap, cat food, plasters"));
  for (const Brightness b : {Brightness::light, Brightness::dark}) {
    const Theme theme = buildTheme(Settings{}, b);
    applyTheme(*qApp, theme);
    ViewContext ctx = fx.context;
    ctx.theme = &theme;
    for (const int width : {1360, 900}) {
      TodayPage page(PageContext{.view = ctx, .openers = &openers});
      page.resize(width, 1500);
      page.show();
      for (int i = 0; i < 6; ++i) QCoreApplication::processEvents();
      // Width and theme are both part of the name, so no picture overwrites another.
      saveToGallery(&page, QStringLiteral("projects_today_%1_%2").arg(width).arg(b == Brightness::dark ? "dark" : "light"));
    }
  }
}

}  // namespace
}  // namespace mp::test
