/*
 * Queues texts and speaks them one after another. speak filters and caps a request, puts it in
 * _requests and waits for its completion, while a single _drain task takes requests from the front
 * and hands them to _speakOne. Cancelling works through _generation: stop, an interrupt and a
 * preview raise it, and a request with an older number is finished unspoken or kept from moving on
 * to the system voice. The shared state has no lock, so the calls belong on one thread.
 */
#include "core/voice/voice_router.h"

#include "core/async/completion.h"
#include "core/async/spawn.h"
#include "core/ports/system_voice.h"
#include "core/readout/spoken_words.h"
#include "core/time/clock.h"
#include "core/voice/cloud_speaker.h"

#include <algorithm>
#include <climits>

namespace mp {

// One waiting or playing text. It holds its own copy of the settings, so a later change does not
// reach a text already queued.
struct VoiceRouter::Request {
  QString text;
  Settings settings;
  std::optional<VoiceOption> preview;
  QString source;
  bool asked = false;
  bool queued = false;  // counted in _queued for de-duplication
  // The router's _generation at the time of queueing; a difference later means the request was
  // cancelled.
  quint64 generation = 0;
  Completion done;
};

VoiceRouter::VoiceRouter(VoiceChoice choice, CloudSpeaker& cloud, SystemVoice& system, QObject* parent)
    : QObject(parent), _choice(std::move(choice)), _cloud(cloud), _system(system) {}

QCoro::Task<> VoiceRouter::speak(QString text, const Settings& settings, SpeakOptions options) {
  if (text.trimmed().isEmpty()) co_return;
  const bool preview = options.preview.has_value();
  const bool askedOrInterrupt = options.asked || options.interrupt;
  if (!preview && !VoiceChoice::allowed(settings, askedOrInterrupt)) co_return;

  // Only unasked texts are capped. The 64-bit limits are brought into the range of int before the
  // cast, so a negative one becomes 0.
  if (!preview && !askedOrInterrupt) {
    // Phone and mail read-outs are capped where they are built.
    if (options.source == QLatin1String("alert"))
      text = capWords(text, int(std::clamp<std::int64_t>(settings.readWordsAlert, 0, INT_MAX)));
    else if (options.source != QLatin1String("phone") && options.source != QLatin1String("email"))
      text = capWords(text, int(std::clamp<std::int64_t>(settings.readWordsOther, 0, INT_MAX)));
  }

  auto request = std::make_shared<Request>(Request{.text = text,
                                                   .settings = settings,
                                                   .preview = options.preview,
                                                   .source = options.source,
                                                   .asked = askedOrInterrupt || preview});
  if (options.interrupt || preview) {
    // Makes the waiting requests stale. They stay in _requests until _drain reaches and finishes
    // them, so their callers still wake.
    ++_generation;
    _queued.clear();
    _stopNow();
  } else {
    // A text that is already waiting is not queued twice, and the second call ends at once. One
    // that is playing has left _queued, so it may be queued again.
    if (_queued.contains(text)) co_return;
    _queued.append(text);
    request->queued = true;
  }
  request->generation = _generation;
  // Taken before the move below, which leaves `request` null.
  const Completion done = request->done;
  _requests.push_back(std::move(request));
  // A running drain tests the deque again after each text, so it also finds this request.
  if (!_draining) spawn(_drain(), QStringLiteral("speech failed"));
  co_await done;
}

QCoro::Task<> VoiceRouter::_drain() {
  _draining = true;
  while (!_requests.empty()) {
    const auto request = std::move(_requests.front());
    _requests.pop_front();
    if (request->queued) _queued.removeOne(request->text);
    if (request->generation != _generation) {
      // Finished without a failure: to its caller a dropped request looks like a spoken one.
      request->done.finish();
      continue;
    }
    _setTalking(request->asked ? QStringLiteral("asked") : request->source);
    _talkingSince = now();
    if (!request->asked && onSpoke) onSpoke(request->source);
    std::exception_ptr failure;
    try {
      auto speaking = _speakOne(*request);
      co_await std::move(speaking);
    } catch (...) {
      failure = std::current_exception();
    }
    // After a stop the source is already cleared, and after an interrupt the next request replaces
    // it, so a cancelled request leaves it alone.
    if (_generation == request->generation) _setTalking(std::nullopt);
    // The failure goes to this request's caller alone, and the loop carries on with the next text.
    request->done.finish(failure);
  }
  _draining = false;
}

QCoro::Task<> VoiceRouter::_speakOne(const Request& request) {
  const Settings& settings = request.settings;
  const auto option = request.preview ? request.preview : _choice.resolve(settings);
  const double volume = std::clamp(settings.narrationVolume * settings.masterVolume, 0.0, 1.0);
  const int pauseMs = int(std::clamp<std::int64_t>(settings.noteReadPauseMs, INT_MIN, INT_MAX));
  // resolve returns only usable voices, but a preview has not been checked yet.
  if (option && _choice.usable(*option)) {
    QString model;
    if (option->provider == QLatin1String("openai")) model = settings.voiceModelOpenAi;
    if (option->provider == QLatin1String("gemini")) model = settings.voiceModelGemini;
    CloudSpeech speech{.text = request.text,
                       .option = *option,
                       .apiKey = _choice.keyFor(option->provider).value_or(QString()),
                       .model = model,
                       .accent = settingText(settings.voiceAccent),
                       .rate = settings.narrationRate,
                       .volume = volume,
                       .pauseMs = pauseMs};
    bool spoken = false;
    try {
      auto playing = _cloud.speak(std::move(speech));
      co_await std::move(playing);
      spoken = true;
    } catch (...) {
      // The system voice takes over the whole text; the player keeps the reason.
    }
    if (spoken) co_return;
  }
  // Playback may have ended because of a stop; without this test the cancelled text would start
  // over in the system voice.
  if (_generation != request.generation) co_return;
  auto speaking = _system.speak(request.text, pauseMs, settings.narrationVoice, settings.narrationRate, volume);
  co_await std::move(speaking);
}

QCoro::Task<> VoiceRouter::stop(bool byUser) {
  // Has to run before the source is cleared below, since it reports that source and its playing
  // time.
  if (byUser && _talking && *_talking != QLatin1String("asked") && onStopped)
    onStopped(*_talking, now() - _talkingSince);
  _setTalking(std::nullopt);
  // Raised before the waits, so a request that resumes during them already sees that it was
  // cancelled.
  ++_generation;
  _queued.clear();
  auto cloudStopped = _cloud.stop();
  co_await std::move(cloudStopped);
  auto systemStopped = _system.stop();
  co_await std::move(systemStopped);
}

void VoiceRouter::_stopNow() {
  // Spawned rather than awaited, so speak can queue the new request without a pause.
  spawn(_cloud.stop(), QStringLiteral("speech failed"));
  spawn(_system.stop(), QStringLiteral("speech failed"));
}

void VoiceRouter::_setTalking(std::optional<QString> value) {
  if (_talking == value) return;
  _talking = std::move(value);
  emit talkingChanged();
}

}  // namespace mp
