// The settings page over the well-used data folder of the load benchmark: a
// new page to its first drawn frame (general section beside the side
// navigation at 1360 × 852), and one switch of the general section turned:
// the write (save queued, notify, re-plan alerts) and the refresh in place;
// the same for a snooze chip and a volume step of the alerts section, and the
// profile editor opened to its first drawn frame.
#include "core/settings/settings.h"
#include "core/state/app_state.h"
#include "support/loaded_page.h"
#include "support/settings_first_frame.h"
#include "ui/kit/switch_tile.h"
#include "ui/pages/reminders/reminder_editor_parts.h"
#include "ui/settings/blocks/settings_slider.h"
#include "ui/settings/blocks/settings_switch.h"
#include "ui/settings/frame/settings_page.h"
#include "ui/settings/profiles/profile_editor.h"
#include "ui/settings/profiles/profiles_snapshot.h"
#include "ui/shell/frame_probe.h"

#include <QApplication>
#include <QPushButton>
#include <QSlider>

#include <benchmark/benchmark.h>

#include <memory>

using namespace mp;

namespace {

bench::LoadedPage& setup() {
  static bench::LoadedPage s;
  return s;
}

std::unique_ptr<SettingsPage> firstFrame(const std::optional<QString>& section = std::nullopt) {
  return bench::settingsFirstFrame(setup().context, section);
}

void BM_SettingsFirstFrame(benchmark::State& run) {
  setup();  // the data folder and the loaded state, before the clock runs
  for (auto _ : run) {
    auto page = firstFrame();
    run.PauseTiming();
    page.reset();
    QCoreApplication::processEvents();
    run.ResumeTiming();
  }
}
BENCHMARK(BM_SettingsFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SettingsOneSwitch(benchmark::State& run) {
  auto page = firstFrame();
  ToggleSwitch* toggle = page->findChild<SettingsSwitch*>(QStringLiteral("use24h"))->tile()->toggle();
  for (auto _ : run) {
    toggle->click();
    // The deferred refreshes of the section and of whatever else listens.
    QCoreApplication::processEvents();
  }
}
BENCHMARK(BM_SettingsOneSwitch)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AlertsSnoozeChip(benchmark::State& run) {
  auto page = firstFrame(QStringLiteral("alerts"));
  QPushButton* chip = page->findChild<ChoiceChips*>(QStringLiteral("snoozePresets"))->chip(QStringLiteral("45"));
  for (auto _ : run) {
    chip->click();
    QCoreApplication::processEvents();
  }
}
BENCHMARK(BM_AlertsSnoozeChip)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AlertsVolumeStep(benchmark::State& run) {
  auto page = firstFrame(QStringLiteral("alerts"));
  QSlider* slider = page->findChild<SettingsSlider*>(QStringLiteral("masterVolume"))->slider();
  slider->setSliderDown(true);
  int step = 0;
  for (auto _ : run) {
    slider->setValue(500 + (++step % 400));
    QCoreApplication::processEvents();
  }
  slider->setSliderDown(false);
}
BENCHMARK(BM_AlertsVolumeStep)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ProfileEditorOpen(benchmark::State& run) {
  const AlertProfile violent = setup().state->profile(QStringLiteral("p_violent"));
  for (auto _ : run) {
    ProfileEditor editor(setup().context.view, editorCopy(violent));
    editor.resize(520, 760);
    editor.show();
    editor.repaint();
  }
}
BENCHMARK(BM_ProfileEditorOpen)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
