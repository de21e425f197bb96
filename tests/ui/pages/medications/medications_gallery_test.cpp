// Renders the medications section, page and editor in both themes into PNGs
// under the build folder, for a person to look at.
#include "core/state/app_state.h"
#include "support/fakes/fake_openers.h"
#include "support/gallery.h"
#include "support/state_items.h"
#include "support/view_fixture.h"
#include "ui/kit/full_window_form.h"
#include "ui/pages/medications/med_editor_view.h"
#include "ui/pages/medications/medications_page_view.h"
#include "ui/pages/medications/medications_section_view.h"
#include "ui/pages/reminders/reminder_editor_parts.h"
#include "ui/theme/theme_style.h"

#include <QApplication>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace mp::test {
namespace {

// Holds the sample data and the theme loop for the pictures. A test first fills the state, then
// draws its widgets inside themes(), lets them settle and saves them, once for each theme and
// size.
class MedicationsGallery : public testing::Test {
 protected:
  MedicationsGallery() {
    fx.state().updateSettings([](Settings& s) { s.use24h = true; });
    // At 12:10 the 08:00 dose has passed and the 20:00 one is still to come, so the pictures show
    // both cases.
    fx.f.time.advanceTo(dayAt(0, 12, 10));
  }
  // The theme is applied to the whole application, so the dark one is put back for tests that run
  // later in the same process.
  ~MedicationsGallery() override { applyTheme(*qApp, buildTheme(Settings{}, Brightness::dark)); }

  // A morning dose taken, an evening one due, one missed since yesterday, one as needed taken lately.
  void fill() {
    const QString metformin = fx.state().saveMedication(
        {.name = "Metformin", .dose = "500 mg", .how = "with food", .times = {480, 1200}, .start = dayAt(-10, 0),
         .left = 5}, std::nullopt);
    fx.state().takeDose(fx.state().medGroup(metformin).first());
    // This reminder is put into the state directly, with a due time already past: yesterday at
    // 21:00. Its long title shows how the layout copes when text does not fit.
    hold(fx.state(), Reminder{.title = QStringLiteral("Vitamin D with a rather long name that will not fit"),
                              .due = dayAt(-1, 21), .repeat = {.freq = RepeatFreq::daily}, .kind = ItemKind::medication,
                              .meta = {{QStringLiteral("dose"), QStringLiteral("1 capsule")}}});
    const QString ibuprofen = fx.state().saveMedication(
        {.name = "Ibuprofen", .dose = "400 mg", .sched = "asNeeded", .minHours = 6}, std::nullopt);
    // The dose is taken at 13:00 and the clock then moves to 13:40. With 6 hours between doses the
    // next is possible from 19:00, so the pictures fall inside the waiting time.
    fx.f.time.advance(minutes(50));
    fx.state().takeDose(fx.state().medGroup(ibuprofen).first());
    fx.f.time.advance(minutes(40));
  }

  // Applies each theme in turn and calls draw with a context that points to it. The theme lives
  // for one round of the loop only, so current and the widgets made from it must not be used after
  // draw returns.
  void themes(const std::function<void(const Theme&, const QString&)>& draw) {
    for (const Brightness b : {Brightness::light, Brightness::dark}) {
      const Theme t = buildTheme(Settings{}, b);
      applyTheme(*qApp, t);
      ViewContext ctx = fx.context;
      ctx.theme = &t;
      current = ctx;
      draw(t, b == Brightness::dark ? QStringLiteral("dark") : QStringLiteral("light"));
    }
  }

  ViewFixture fx;
  ViewContext current;
  FakeOpeners openers;
};

// Runs the event queue a few times so that posted layout and paint work is done, then grows the
// widget to the height its layout asks for and runs the queue again for the new size. It never
// shrinks a widget, and one without a layout keeps its size.
void settle(QWidget* w) {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  if (w->layout()) w->resize(w->width(), std::max(w->height(), w->layout()->sizeHint().height()));
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

TEST_F(MedicationsGallery, TheSectionFullAndCompact) {
  fill();
  themes([&](const Theme&, const QString& tag) {
    for (const bool compact : {false, true}) {
      QWidget window;
      window.setAutoFillBackground(true);
      auto* column = new QVBoxLayout(&window);
      column->setContentsMargins(16, 8, 16, 16);
      column->addWidget(new MedicationsSection(current, {}, compact, 1.0, &window));
      // The height of 100 is only a start, as settle() raises it to fit the section.
      window.resize(compact ? 340 : 460, 100);
      window.show();
      settle(&window);
      saveToGallery(&window, QStringLiteral("medications_section_%1_%2").arg(compact ? "compact" : "full", tag));
    }
  });
}

TEST_F(MedicationsGallery, ThePage) {
  fill();
  themes([&](const Theme&, const QString& tag) {
    // 479 is the widest window that still shows the add action as an icon; 900 shows it as text.
    for (const int width : {479, 900}) {
      QWidget window;
      window.setAutoFillBackground(true);
      window.resize(width, 720);
      window.show();
      MedicationsPage::open(current, openers, &window);
      settle(&window);
      saveToGallery(&window, QStringLiteral("medications_page_%1_%2").arg(width).arg(tag));
    }
  });
}

TEST_F(MedicationsGallery, TheEditor) {
  // The three plans use different schedules, so the editor is drawn with several times, with one
  // first time and an interval, and with no times at all.
  const QString daily = fx.state().saveMedication(
      {.name = "Metformin", .dose = "500 mg", .how = "with food", .times = {480, 1200}, .end = "days", .left = 24},
      std::nullopt);
  // 360 is 06:00, the first dose, repeated every 8 hours.
  const QString hours = fx.state().saveMedication(
      {.name = "Antibiotic", .form = "Capsule", .sched = "hours", .times = {360}, .every = 8, .profileId = "p_gentle"},
      std::nullopt);
  const QString asNeeded = fx.state().saveMedication({.name = "Ibuprofen", .sched = "asNeeded"}, std::nullopt);
  themes([&](const Theme&, const QString& tag) {
    for (const auto& [name, group] : {std::pair{"daily", daily}, std::pair{"hours", hours}, std::pair{"asneeded", asNeeded}}) {
      for (const int width : {420, 900}) {
        QWidget window;
        window.setAutoFillBackground(true);
        window.resize(width, 900);
        window.show();
        MedEditor* editor = MedEditor::open(current, &window, group);
        settle(&window);
        // The whole form, not only what the window shows.
        QWidget* body = editor->form()->scrollArea()->widget();
        // The window is saved before the body is resized, because stretching the body would change
        // what the window shows.
        saveToGallery(&window, QStringLiteral("med_editor_%1_%2_%3").arg(name).arg(width).arg(tag));
        // The width stays as the window laid it out, and only the height grows, so the text wraps
        // the same way in both pictures.
        body->resize(body->width(), body->sizeHint().height());
        saveToGallery(body, QStringLiteral("med_editor_%1_%2_%3_body").arg(name).arg(width).arg(tag));
      }
    }
  });
}

}  // namespace
}  // namespace mp::test
