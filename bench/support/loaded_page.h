#pragma once

#include "core/state/app_state.h"
#include "core/store/store.h"
#include "support/await.h"
#include "support/fakes/scripted_presenter.h"
#include "support/load_folder.h"
#include "ui/kit/page_context.h"
#include "ui/theme/theme.h"
#include "ui/theme/theme_style.h"

#include <QApplication>
#include <QTemporaryDir>

#include <memory>

namespace mp::bench {

// What a page is made with in a benchmark: the state loaded from the data
// folder of a long-used installation, the dark theme applied, a scripted
// presenter. Make one (a function's static) before the clock runs.
struct LoadedPage {
  QTemporaryDir dir;
  std::shared_ptr<AppState> state;
  Theme theme;
  test::ScriptedPresenter presenter;
  PageContext context;

  LoadedPage() {
    makeLoadFolder(dir.path());
    std::shared_ptr<Store> store = test::await(Store::at(dir.path()));
    state = test::await(AppState::loadFrom(store));
    theme = buildTheme(state->settings(), Brightness::dark);
    applyTheme(*qApp, theme);
    context.view = {.state = state.get(), .presenter = &presenter, .theme = &theme};
  }
};

}  // namespace mp::bench
