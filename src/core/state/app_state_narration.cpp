#include "core/async/delay.h"
#include "core/async/spawn.h"
#include "core/habits/habits.h"
#include "core/narration/narration_slots.h"
#include "core/ports/full_screen_test.h"
#include "core/ports/speaker.h"
#include "core/readout/pause_mark.h"
#include "core/sound/sound_engine.h"
#include "core/state/app_state.h"

using namespace Qt::StringLiterals;

namespace mp {

namespace {

// The chime's share of the summary volume, and the pause between chime and voice.
constexpr double kChimeGain = 0.35;
constexpr Duration kAfterChime = milliseconds(900);

QString spokeTitle(std::optional<NarrationScope> scope, bool scheduled) {
  if (scope == NarrationScope::soon) return u"What's coming up"_s;
  if (scope == NarrationScope::week) return u"This week"_s;
  return scheduled ? u"Scheduled update"_s : u"Today"_s;
}

}  // namespace

void AppState::_armNarration() {
  narrationTimer.stop();
  nextNarration.reset();
  if (!loaded || !_data.settings->narrationEnabled || !ports.speaker) return;
  const Time at = now();
  const std::optional<Time> target = nextNarrationAt(*_data.settings, at);
  if (!target) return;
  nextNarration = target;
  narrationTimer.start(*target - at, [this] { spawn(_scheduledNarration(), u"scheduled summary"_s); });
}

QCoro::Task<> AppState::_scheduledNarration() {
  try {
    co_await narrate({.scheduled = true, .scope = std::nullopt});
  } catch (...) {
    // A failed summary must not end the schedule.
    _armNarration();
    throw;
  }
  _armNarration();
}

QCoro::Task<> AppState::narrate(NarrateOptions options) {
  if (!ports.speaker || _data.settings->voiceNow() == VoiceHere::off) co_return;
  const bool scheduled = options.scheduled;
  if (scheduled) {
    if (_data.settings->voiceNow() != VoiceHere::all || _data.settings->inQuietHours(now()) || sound().isPlaying())
      co_return;
    if (_data.settings->narrationSkipInGame && _data.settings->gameDetect && ports.fullScreen) {
      bool gaming = false;
      try {
        gaming = co_await ports.fullScreen->fullScreenInFront();
      } catch (...) {
        // A failing full-screen test counts as no game.
      }
      if (gaming) co_return;
    }
  } else {
    habits->spoke(u"narration"_s, true);
  }

  const QString text = narrationText(!scheduled, options.scope);
  if (text.isEmpty()) co_return;

  if (_data.settings->narrationChime && _data.settings->masterVolume > 0) {
    sound().play(u"chime"_s, 0, _data.settings->narrationVolume * kChimeGain * _data.settings->masterVolume);
    co_await delay(kAfterChime);
  }
  log(u"spoke"_s, spokeTitle(options.scope, scheduled), {.detail = QString(text).replace(kPauseMark, u' '), .notify = false, .ref = std::nullopt});
  co_await ports.speaker->speak(text, u"narration"_s, !scheduled);
}

}  // namespace mp
