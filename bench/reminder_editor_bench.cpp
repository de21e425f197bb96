// The reminder editor over the well-used data folder of the load benchmark
// (10,000 reminders, many lists and profiles), at 1000 × 800 (the dialog):
// opened to its first drawn frame, and a chip press redrawn.
#include "core/state/app_state.h"
#include "support/loaded_page.h"
#include "ui/kit/full_window_form.h"
#include "ui/pages/reminders/reminder_editor_parts.h"
#include "ui/pages/reminders/reminder_editor_view.h"

#include <QApplication>
#include <QPushButton>

#include <benchmark/benchmark.h>

#include <memory>

using namespace mp;

namespace {

struct Setup : bench::LoadedPage {
  QWidget window;
  ReminderPtr reminder;

  Setup() {
    window.resize(1000, 800);
    window.show();
    // A warranty with steps and alert times of its own: the longest form.
    Reminder r{.title = QStringLiteral("LG fridge"), .due = now() + days(300), .kind = ItemKind::warranty};
    r.offsets = QList<int>{1440, 10080, 43200};
    for (int i = 0; i < 8; ++i) r.subtasks << SubTask{.text = QStringLiteral("Step %1").arg(i + 1)};
    reminder = std::make_shared<Reminder>(r);
  }
};

Setup& setup() {
  static Setup s;
  return s;
}

void BM_ReminderEditorOpenToFirstFrame(benchmark::State& run) {
  Setup& s = setup();
  for (auto _ : run) {
    ReminderEditor* editor = ReminderEditor::open(s.context.view, &s.window, s.reminder, false);
    s.window.repaint();
    run.PauseTiming();
    delete editor->form();
    QCoreApplication::processEvents();
    run.ResumeTiming();
  }
}
BENCHMARK(BM_ReminderEditorOpenToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReminderEditorChipPressRedrawn(benchmark::State& run) {
  Setup& s = setup();
  ReminderEditor* editor = ReminderEditor::open(s.context.view, &s.window, s.reminder, false);
  s.window.repaint();
  auto* priorities = editor->findChild<ChoiceChips*>(QStringLiteral("priorities"));
  int i = 0;
  for (auto _ : run) {
    priorities->chip((i++ % 2) ? QStringLiteral("high") : QStringLiteral("low"))->click();
    editor->refreshIfDirty();
    s.window.repaint();
  }
  delete editor->form();
}
BENCHMARK(BM_ReminderEditorChipPressRedrawn)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
