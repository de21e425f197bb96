// A new main window to its first drawn frame over the well-used data folder
// of the load benchmark: 10,000 reminders, 5,000 notes, 2,000 events, 30,000
// history entries, one alert active, the side-bar layout at 1360 × 852.
#include "core/state/app_state.h"
#include "core/store/store.h"
#include "support/await.h"
#include "support/fakes/fake_app_window_shell.h"
#include "support/fakes/fake_openers.h"
#include "support/fakes/scripted_presenter.h"
#include "support/load_folder.h"
#include "ui/kit/view_context.h"
#include "ui/shell/frame_probe.h"
#include "ui/shell/main_window_view.h"
#include "ui/theme/theme.h"
#include "ui/theme/theme_style.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace mp;

namespace {

// The context points into this object, so a Setup has to stay where it was built. The folder is
// declared before the state and so is removed only after the state member is released.
struct Setup {
  QTemporaryDir dir;
  std::shared_ptr<AppState> state;
  Theme theme;
  test::ScriptedPresenter presenter;
  ViewContext context;

  Setup() {
    // The folder must be filled before the store opens it, and the theme needs the loaded
    // settings.
    bench::makeLoadFolder(dir.path());
    std::shared_ptr<Store> store = test::await(Store::at(dir.path()));
    state = test::await(AppState::loadFrom(store));
    state->fireInfo(QStringLiteral("bench"), QStringLiteral("Water the plants"), QString());
    theme = buildTheme(state->settings(), Brightness::dark);
    applyTheme(*qApp, theme);
    context = {.state = state.get(), .presenter = &presenter, .theme = &theme};
  }
};

void BM_MainWindowFirstFrame(benchmark::State& run) {
  // Static, because the library may call this function several times while it settles the
  // iteration count; the folder is loaded once, before the timed loop.
  static Setup setup;
  test::FakeAppWindowShell shell;
  test::FakeOpeners openers;
  for (auto _ : run) {
    auto window = std::make_unique<MainWindow>(setup.context, MainWindowPorts{shell, openers});
    window->resize(1360, 852);
    bool drawn = false;
    // Connected before show() so that the first paint cannot be missed. The window is the
    // connection's context, so resetting it also ends the lambda's use of the local flag.
    QObject::connect(window->findChild<FrameProbe*>(), &FrameProbe::painted, window.get(), [&] { drawn = true; });
    window->show();
    while (!drawn) QCoreApplication::processEvents();
    // Tearing the window down, with the events that leaves queued, stays out of this round's time
    // and the next one's.
    run.PauseTiming();
    window.reset();
    QCoreApplication::processEvents();
    run.ResumeTiming();
  }
}
BENCHMARK(BM_MainWindowFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
