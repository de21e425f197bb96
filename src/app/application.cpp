#include "app/application.h"

#include "core/async/spawn.h"
#include "core/logging/log_categories.h"
#include "core/ports/desktop_ports.h"
#include "core/state/app_state.h"
#include "platform/channels/runner_channels.h"

#include <memory>

namespace mp {

namespace {

// Everything the program builds, kept for the life of the process.
struct Application {
  explicit Application(ChannelRegistry& channels) : runnerChannels(channels) {}

  DesktopPorts ports() {
    return DesktopPorts{
        .audio = &runnerChannels,
        .browser = &runnerChannels,
    };
  }

  RunnerChannels runnerChannels;
  std::shared_ptr<AppState> state;
};

QCoro::Task<> start(Application& app) {
  app.state = co_await AppState::load(app.ports());
  // The state's timers (alerts, ticks, summaries) start with AppState::start
  // once the desktop shell can present what they raise.
}

}  // namespace

void startApplication(const AppLaunch& launch) {
  qSetMessagePattern(QString::fromLatin1(kMessagePattern));
  if (!launch.channels) return;
  // Never destroyed: the state's timers and pending saves run until the process ends.
  static Application* const app = new Application(*launch.channels);
  spawn(start(*app), QStringLiteral("start-up"));
}

}  // namespace mp
