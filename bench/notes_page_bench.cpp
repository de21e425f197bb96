// The Notes page over the well-used data folder of the load benchmark (5,000
// notes), with folders, pins and sketches added: the pure snapshot, one
// keystroke in the search field, the refresh after one upsertNote (both to the
// list laid out and drawn), and a 20,000-point sketch drawn into a card.
#include "core/records/note.h"
#include "core/settings/settings.h"
#include "core/state/app_state.h"
#include "support/loaded_page.h"
#include "support/shown.h"
#include "ui/pages/notes/notes_page_snapshot.h"
#include "ui/pages/notes/notes_page_view.h"
#include "ui/pages/notes/sketch_painter.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

using namespace mp;

namespace {

Stroke wave(int points, int phase) {
  Stroke s{.c = 0xFF6C8CFF, .w = 4};
  s.p.reserve(points * 2);
  for (int i = 0; i < points; ++i) {
    const double t = static_cast<double>(i) / points;
    s.p << 20 + 960 * t << 500 + 400 * std::sin(t * 40 + phase);
  }
  return s;
}

struct Setup : bench::LoadedPage {
  Setup() {
    // 25 folders, a pin in 50 and a sketch in 100, as years of use leave them.
    int i = 0;
    for (const NotePtr& n : state->notes()) {
      if (i % 3 == 0) n->folder = QStringLiteral("Folder %1").arg(i % 25);
      if (i % 50 == 0) n->pinned = true;
      if (i % 100 == 0) n->strokes = {wave(200, i)};
      ++i;
    }
  }
};

Setup& setup() {
  static Setup s;
  return s;
}

std::unique_ptr<NotesPage> shownPage() { return bench::shown<NotesPage>({1360, 852}, setup().context); }

void BM_NotesSnapshot(benchmark::State& run) {
  Setup& s = setup();
  NotesView view;
  for (auto _ : run) {
    const NotesPageSnapshot snap = notesPageSnapshot(s.state->notes(), s.state->settings(), view, 1360, 1149, true);
    benchmark::DoNotOptimize(snap.count);
  }
}
BENCHMARK(BM_NotesSnapshot)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_NotesSnapshotByTitle(benchmark::State& run) {
  Setup& s = setup();
  Settings settings = s.state->settings();
  settings.notesSort = NotesSort::title;
  NotesView view;
  for (auto _ : run) {
    const NotesPageSnapshot snap = notesPageSnapshot(s.state->notes(), settings, view, 1360, 1149, true);
    benchmark::DoNotOptimize(snap.count);
  }
}
BENCHMARK(BM_NotesSnapshotByTitle)->Unit(benchmark::kMillisecond)->UseRealTime();

// One more letter typed, and one taken back: each to the list laid out and drawn.
void BM_NotesSearchKeystroke(benchmark::State& run) {
  setup();
  auto page = shownPage();
  bool longer = true;
  for (auto _ : run) {
    page->setSearch(longer ? QStringLiteral("no") : QStringLiteral("n"));
    longer = !longer;
    QCoreApplication::processEvents();
  }
}
BENCHMARK(BM_NotesSearchKeystroke)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_NotesRefreshAfterUpsert(benchmark::State& run) {
  Setup& s = setup();
  auto page = shownPage();
  const NotePtr note = s.state->notes().at(s.state->notes().size() / 2);
  for (auto _ : run) {
    note->body += QLatin1Char('.');
    s.state->upsertNote(note);
    // The deferred refresh of the page and of whatever else listens.
    QCoreApplication::processEvents();
  }
}
BENCHMARK(BM_NotesRefreshAfterUpsert)->Unit(benchmark::kMillisecond)->UseRealTime();

// The page's own share of that: the refresh and the frame, without the state's work.
void BM_NotesRefreshAndFrame(benchmark::State& run) {
  setup();
  auto page = shownPage();
  for (auto _ : run) {
    page->markDirty();
    QCoreApplication::processEvents();
  }
}
BENCHMARK(BM_NotesRefreshAndFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SketchIntoCard(benchmark::State& run) {
  const QList<Stroke> strokes{wave(20000, 0)};
  QImage card(236, 118, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : run) {
    card.fill(0xFF1D2130);
    QPainter p(&card);
    SketchPainter(strokes).paint(p, card.size());
  }
}
BENCHMARK(BM_SketchIntoCard)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
