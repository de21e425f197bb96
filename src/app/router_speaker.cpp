#include "app/router_speaker.h"

#include "core/state/app_state.h"
#include "core/voice/voice_router.h"

namespace mp {

QCoro::Task<> RouterSpeaker::speak(QString text, QString source, bool asked) {
  if (!_state || !_router) co_return;
  // A copy: the state may replace its settings while the text waits its turn.
  const std::shared_ptr<const Settings> settings = _state->sharedSettings();
  auto speaking = _router->speak(std::move(text), *settings, SpeakOptions{.asked = asked, .source = std::move(source)});
  co_await std::move(speaking);
}

}  // namespace mp
