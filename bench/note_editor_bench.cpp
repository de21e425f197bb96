// The note editor open beside the Notes page over the well-used data folder
// (5,000 notes): one keystroke in the body, the delayed store with the page's
// refresh it brings, and a pointer move on the sketch pad over a 20,000-point
// sketch, with that sketch finished or as the stroke being drawn.
#include "core/records/note.h"
#include "core/state/app_state.h"
#include "support/loaded_page.h"
#include "support/shown.h"
#include "ui/pages/notes/note_editor_view.h"
#include "ui/pages/notes/notes_page_view.h"
#include "ui/pages/notes/sketch_pad.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTest>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

using namespace mp;

namespace {

Stroke editorWave(int points, int phase) {
  Stroke s{.c = 0xFF6C8CFF, .w = 4};
  s.p.reserve(points * 2);
  for (int i = 0; i < points; ++i) {
    const double t = static_cast<double>(i) / points;
    s.p << 20 + 960 * t << 500 + 400 * std::sin(t * 40 + phase);
  }
  return s;
}

bench::LoadedPage& loaded() {
  static bench::LoadedPage page;
  return page;
}

// A long note open in the editor beside the list.
struct OpenNote {
  std::unique_ptr<NotesPage> page;
  NoteEditor* editor = nullptr;

  explicit OpenNote(QList<Stroke> strokes = {}) {
    bench::LoadedPage& l = loaded();
    QString body;
    for (int i = 0; i < 200; ++i) body += QStringLiteral("Line %1 of a long note about the house and the garden.\n").arg(i);
    Note n{.title = QStringLiteral("Renovation"), .body = body, .strokes = std::move(strokes)};
    for (int i = 0; i < 30; ++i) n.checklist.append(ChecklistItem{.text = QStringLiteral("Step %1").arg(i)});
    auto note = std::make_shared<Note>(std::move(n));
    l.state->upsertNote(note);
    page = bench::shown<NotesPage>({1360, 852}, l.context);
    page->openNoteById(note->id);
    QCoreApplication::processEvents();
    editor = page->openNote();
  }
};

void BM_NoteKeystroke(benchmark::State& run) {
  OpenNote open;
  auto* body = open.editor->findChild<QPlainTextEdit*>(QStringLiteral("noteBody"));
  body->setFocus();
  body->moveCursor(QTextCursor::End);
  for (auto _ : run) {
    QTest::keyClick(body, Qt::Key_A);
    QCoreApplication::processEvents();
  }
}
BENCHMARK(BM_NoteKeystroke)->Unit(benchmark::kMillisecond)->UseRealTime();

// What the 500 ms timer runs, to the page's list refreshed and drawn.
void BM_NoteDelayedStoreWithPageRefresh(benchmark::State& run) {
  OpenNote open;
  auto* body = open.editor->findChild<QPlainTextEdit*>(QStringLiteral("noteBody"));
  for (auto _ : run) {
    run.PauseTiming();
    body->moveCursor(QTextCursor::End);
    body->insertPlainText(QStringLiteral("."));
    run.ResumeTiming();
    open.editor->save();
    QCoreApplication::processEvents();
  }
}
BENCHMARK(BM_NoteDelayedStoreWithPageRefresh)->Unit(benchmark::kMillisecond)->UseRealTime();

QMouseEvent padMove(QPointF at) {
  return QMouseEvent(QEvent::MouseMove, at, QPointF(), Qt::NoButton, Qt::LeftButton, {});
}

// A drag on the pad: `before` moves unpainted, then each timed move painted.
void moveOnPad(benchmark::State& run, QList<Stroke> strokes, int before) {
  OpenNote open(std::move(strokes));
  open.editor->setDrawing(true);
  QCoreApplication::processEvents();
  auto* pad = open.editor->findChild<SketchPad*>(QStringLiteral("sketchPad"));
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), QPointF(), Qt::LeftButton, Qt::LeftButton, {});
  QApplication::sendEvent(pad, &press);
  const double w = pad->width() - 20;
  const double h = pad->height() - 20;
  for (int i = 0; i < before; ++i) {
    const double t = static_cast<double>(i) / before;
    QMouseEvent move = padMove(QPointF(10 + w * t, 10 + h * (0.5 + 0.45 * std::sin(t * 60))));
    QApplication::sendEvent(pad, &move);
  }
  pad->repaint();
  double x = 10;
  for (auto _ : run) {
    x = x > w ? 10 : x + 1.5;
    QMouseEvent move = padMove(QPointF(x, pad->height() / 2.0));
    QApplication::sendEvent(pad, &move);
    pad->repaint();
  }
}

// 40 finished strokes of 500 points; a new stroke is drawn over them.
void BM_SketchMoveOverFinished(benchmark::State& run) {
  QList<Stroke> strokes;
  for (int i = 0; i < 40; ++i) strokes << editorWave(500, i);
  moveOnPad(run, strokes, 0);
}
BENCHMARK(BM_SketchMoveOverFinished)->Unit(benchmark::kMillisecond)->UseRealTime();

// The stroke being drawn holds 20,000 points already.
void BM_SketchMoveOnALongStroke(benchmark::State& run) { moveOnPad(run, {}, 20000); }
BENCHMARK(BM_SketchMoveOnALongStroke)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
