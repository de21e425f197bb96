#include "core/narration/narration_service.h"

#include "core/async/delay.h"
#include "core/async/spawn.h"
#include "core/collections/change_queue.h"
#include "core/habits/habits.h"
#include "core/narration/narration_slots.h"
#include "core/ports/full_screen_test.h"
#include "core/ports/speaker.h"
#include "core/readout/pause_mark.h"
#include "core/sound/sound_engine.h"
#include "core/time/clock.h"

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

NarrationService::NarrationService(const StateData& data, ChangeQueue& changes, const std::set<QString>& doneOcc,
                                   SoundEngine& sound, Habits& habits, DesktopPorts ports)
    : _data(data), _changes(changes), _doneOcc(doneOcc), _sound(sound), _habits(habits), _ports(ports) {}

NarrationService::~NarrationService() { stop(); }

void NarrationService::stop() { _timer.stop(); }

void NarrationService::arm() {
  _timer.stop();
  _next.reset();
  if (!_changes.loaded() || !_data.settings->narrationEnabled || !_ports.speaker) return;
  const Time at = now();
  const std::optional<Time> target = nextNarrationAt(*_data.settings, at);
  if (!target) return;
  _next = target;
  _timer.start(*target - at, [this] { spawn(_scheduled(), u"scheduled summary"_s); });
}

QCoro::Task<> NarrationService::_scheduled() {
  try {
    co_await narrate({.scheduled = true, .scope = std::nullopt});
  } catch (...) {
    // A failed summary must not end the schedule.
    arm();
    throw;
  }
  arm();
}

QCoro::Task<> NarrationService::narrate(NarrateOptions options) {
  if (!_ports.speaker || _data.settings->voiceNow() == VoiceHere::off) co_return;
  const bool scheduled = options.scheduled;
  if (scheduled) {
    if (_data.settings->voiceNow() != VoiceHere::all || _data.settings->inQuietHours(now()) || _sound.isPlaying())
      co_return;
    if (_data.settings->narrationSkipInGame && _data.settings->gameDetect && _ports.fullScreen) {
      bool gaming = false;
      try {
        gaming = co_await _ports.fullScreen->fullScreenInFront();
      } catch (...) {
        // A failing full-screen test counts as no game.
      }
      if (gaming) co_return;
    }
  } else {
    _habits.spoke(u"narration"_s, true);
  }

  const QString text = narrationText(!scheduled, options.scope);
  if (text.isEmpty()) co_return;

  if (_data.settings->narrationChime && _data.settings->masterVolume > 0) {
    _sound.play(u"chime"_s, 0, _data.settings->narrationVolume * kChimeGain * _data.settings->masterVolume);
    co_await delay(kAfterChime);
  }
  _changes.log(u"spoke"_s, spokeTitle(options.scope, scheduled), {.detail = QString(text).replace(kPauseMark, u' '), .notify = false, .ref = std::nullopt});
  co_await _ports.speaker->speak(text, u"narration"_s, !scheduled);
}

}  // namespace mp
