// The AI, desktop widget and notes voice sections over the well-used data
// folder of the load benchmark: each section's page to its first drawn frame
// (1360 × 852, beside the side navigation), each section's body alone made
// and laid out, and one step of the widget's
// width slider: the write (save queued, notify, re-plan alerts) and the
// refresh in place.
#include "core/settings/settings.h"
#include "support/loaded_page.h"
#include "ui/settings/blocks/settings_slider.h"
#include "ui/settings/frame/settings_page.h"
#include "ui/settings/frame/settings_section_builders.h"
#include "ui/shell/frame_probe.h"

#include <QApplication>
#include <QSlider>

#include <benchmark/benchmark.h>

#include <memory>

using namespace mp;

namespace {

bench::LoadedPage& sectionsSetup() {
  static bench::LoadedPage s;
  return s;
}

std::unique_ptr<SettingsPage> sectionFrame(const QString& section) {
  auto page = std::make_unique<SettingsPage>(sectionsSetup().context, section);
  page->resize(1360, 852);
  page->follow(section, true);
  auto* probe = new FrameProbe(page.get());
  bool drawn = false;
  QObject::connect(probe, &FrameProbe::painted, page.get(), [&] { drawn = true; });
  page->show();
  probe->request();
  while (!drawn) QCoreApplication::processEvents();
  return page;
}

void BM_SectionFirstFrame(benchmark::State& run, const char* section) {
  sectionsSetup();  // the data folder and the loaded state, before the clock runs
  for (auto _ : run) {
    auto page = sectionFrame(QString::fromLatin1(section));
    run.PauseTiming();
    page.reset();
    QCoreApplication::processEvents();
    run.ResumeTiming();
  }
}
BENCHMARK_CAPTURE(BM_SectionFirstFrame, ai, "ai")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_SectionFirstFrame, widget, "widget")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_SectionFirstFrame, notesvoice, "notesvoice")->Unit(benchmark::kMillisecond)->UseRealTime();

// The section's body alone: made, refreshed from the settings and laid out
// at the page's body width, without the page around it.
void BM_SectionBuilt(benchmark::State& run, const char* section) {
  bench::LoadedPage& s = sectionsSetup();
  const SettingsSectionContext context{s.context, SettingsWrite(s.context.view)};
  for (auto _ : run) {
    std::unique_ptr<QWidget> body(buildSettingsSection(QString::fromLatin1(section), context));
    body->resize(760, 2000);
    body->show();
    QCoreApplication::processEvents();
    run.PauseTiming();
    body.reset();
    QCoreApplication::processEvents();
    run.ResumeTiming();
  }
}
BENCHMARK_CAPTURE(BM_SectionBuilt, ai, "ai")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_SectionBuilt, widget, "widget")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_SectionBuilt, notesvoice, "notesvoice")->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WidgetWidthStep(benchmark::State& run) {
  auto page = sectionFrame(QStringLiteral("widget"));
  QSlider* slider = page->findChild<SettingsSlider*>(QStringLiteral("widgetWidth"))->slider();
  slider->setSliderDown(true);
  int step = 0;
  for (auto _ : run) {
    slider->setValue(100 + (++step % 600));
    QCoreApplication::processEvents();
  }
  slider->setSliderDown(false);
}
BENCHMARK(BM_WidgetWidthStep)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
