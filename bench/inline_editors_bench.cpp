// The desktop widget's in-place reminder editor over the well-used data folder
// of the load benchmark, on the widget benchmark's day: opening it from a row
// (the card's refresh with the editor built in the row's place), a keystroke
// in its title (which must not make the card rebuild), and a step stored with
// Enter with the refresh that follows.
#include "core/state/app_state.h"
#include "support/fake_time.h"
#include "support/load_folder.h"
#include "support/loaded_page.h"
#include "support/shown.h"
#include "ui/kit/state_reads.h"
#include "ui/widget/inline_reminder_editor_view.h"
#include "ui/widget/widget_actions.h"
#include "ui/widget/widget_snapshot.h"
#include "ui/widget/widget_view.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <benchmark/benchmark.h>

#include <memory>

using namespace mp;

namespace {

// Two days after the first of the folder's reminders, at 09:00, as the widget benchmark.
Time inlineBenchDay() { return bench::loadFolderStart().startOfDay().addDays(2) + hours(9); }

struct InlineBenchSetup {
  test::FakeTime time{inlineBenchDay()};
  bench::LoadedPage loaded;
};

InlineBenchSetup& inlineSetup() {
  static InlineBenchSetup s;
  return s;
}

void settleCard() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// The card with today's first open reminder, or null.
std::unique_ptr<WidgetView> cardWithReminder(InlineBenchSetup& s, ReminderPtr& first) {
  auto view = bench::shown<WidgetView>({320, 460}, s.loaded.context.view);
  if (const WidgetSection* today = view->snapshot().section(QStringLiteral("day-0")))
    for (const WidgetRow& row : today->rows)
      if (row.reminder && !row.reminder->done) {
        first = row.reminder;
        break;
      }
  return view;
}

InlineReminderEditor* openEditor(WidgetView& view, const QString& id) {
  view.actions()->edit(id);
  QCoreApplication::processEvents();
  return view.findChild<InlineReminderEditor*>(QStringLiteral("edit-") + id);
}

// The card with today's first open reminder in its editor, settled; null (the run skipped) without one.
InlineReminderEditor* editorOnCard(benchmark::State& run, std::unique_ptr<WidgetView>& view, ReminderPtr& first) {
  view = cardWithReminder(inlineSetup(), first);
  InlineReminderEditor* editor = first ? openEditor(*view, first->id) : nullptr;
  if (!editor) {
    run.SkipWithError("no editor");
    return nullptr;
  }
  settleCard();
  return editor;
}

void BM_InlineEditorOpen(benchmark::State& run) {
  InlineBenchSetup& s = inlineSetup();
  ReminderPtr first;
  auto view = cardWithReminder(s, first);
  if (!first) {
    run.SkipWithError("no reminder today");
    return;
  }
  for (auto _ : run) {
    if (!openEditor(*view, first->id)) run.SkipWithError("no editor");
    run.PauseTiming();
    view->actions()->closeEditor();
    settleCard();
    run.ResumeTiming();
  }
}
BENCHMARK(BM_InlineEditorOpen)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_InlineEditorKeystroke(benchmark::State& run) {
  std::unique_ptr<WidgetView> view;
  ReminderPtr first;
  InlineReminderEditor* editor = editorOnCard(run, view, first);
  if (!editor) return;
  int rebuilds = 0;
  for (auto _ : run) {
    QTest::keyClick(editor->titleField(), Qt::Key_A);
    rebuilds += view->isDirty() ? 1 : 0;
    QCoreApplication::processEvents();
    run.PauseTiming();
    if (editor->titleField()->text().size() > 200) editor->titleField()->clear();
    run.ResumeTiming();
  }
  // A keystroke stays in the editor: the card is never marked for a rebuild.
  run.counters["card_rebuilds"] = rebuilds;
  editor->cancel();
  settleCard();
}
BENCHMARK(BM_InlineEditorKeystroke)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_InlineAddStepWithRefresh(benchmark::State& run) {
  InlineBenchSetup& s = inlineSetup();
  std::unique_ptr<WidgetView> view;
  ReminderPtr first;
  InlineReminderEditor* editor = editorOnCard(run, view, first);
  if (!editor) return;
  const QList<SubTask> steps = first->subtasks;
  for (auto _ : run) {
    editor->stepField()->setText(QStringLiteral("Ask about the invoice"));
    editor->addStep(true);
    QCoreApplication::processEvents();  // the card's refresh
    run.PauseTiming();
    if (view->findChild<InlineReminderEditor*>(QStringLiteral("edit-") + first->id) != editor)
      run.SkipWithError("the editor was rebuilt");
    // Back to the steps it had, so every round adds to the same list.
    auto back = std::make_shared<Reminder>(*reads::reminderById(*s.loaded.state, first->id));
    back->subtasks = steps;
    s.loaded.state->upsertReminder(back, false);
    settleCard();
    run.ResumeTiming();
  }
  editor->cancel();
  settleCard();
}
BENCHMARK(BM_InlineAddStepWithRefresh)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
