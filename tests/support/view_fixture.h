#pragma once

#include "support/fakes/scripted_presenter.h"
#include "support/quiet_state.h"
#include "support/recording_voice.h"
#include "support/state_fixture.h"
#include "ui/kit/view_context.h"
#include "ui/theme/theme.h"

#include <QCoreApplication>

namespace mp::test {

// A loaded state, the dark theme, a scripted presenter and a recording voice,
// bundled as the context views are built with. Views made in a test must go
// before the fixture does.
struct ViewFixture {
  ViewFixture() {
    loadQuiet(f);
    context = {.state = f.state.get(), .presenter = &presenter, .theme = &theme};
    context.services.voice = &voice.router;
  }
  AppState& state() { return *f.state; }
  const Settings& settings() { return f.state->settings(); }
  static void nextTurn() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  }

  StateFixture f;
  Theme theme = buildTheme(Settings{}, Brightness::dark);
  ScriptedPresenter presenter;
  RecordingVoice voice;
  ViewContext context;
};

}  // namespace mp::test
