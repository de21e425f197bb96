/*
 * Turns a text into speech on one shared player. A speak cuts the text into chunks, gets an audio
 * file for each from the cache or a provider, and plays the files in order while the next one is
 * being made. Speaking and stopping are tied together by a generation number and a stop signal: a
 * stop changes the number and finishes the signal, and a running speak compares the number after
 * its waits and leaves quietly when it differs. Provider failures reach the caller as
 * CloudVoiceException with a sentence for the user.
 */
#include "core/voice/cloud_voice.h"

#include "core/async/delay.h"
#include "core/async/spawn.h"
#include "core/json/json.h"
#include "core/json/json_values.h"
#include "core/net/http_client.h"
#include "core/net/path_segment.h"
#include "core/ports/audio_playback.h"
#include "core/sound/wav_header.h"
#include "core/time/scheduler.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrl>

#include <algorithm>

namespace mp {

namespace {

constexpr qint64 kCacheLimit = 62'914'560;  // 60 MiB
constexpr auto kLongestChunk = seconds(180);
const QString kPlayerId = QStringLiteral("mirel-pindle-voice");

QByteArray jsonBody(const Json& json) {
  const std::string text = dumpCompact(json);
  return QByteArray(text.data(), qsizetype(text.size()));
}

}  // namespace

CloudVoice::CloudVoice(HttpClient& http, AudioPlayback& playback, OfflineSynth offline, QString cacheFolder,
                       Addresses addresses)
    : _http(http),
      _playback(playback),
      _offline(std::move(offline)),
      _cacheFolder(std::move(cacheFolder)),
      _addresses(std::move(addresses)) {}

// The player is asked for at the first chunk and the pointer kept, so a stop before any speech has
// no player to touch.
AudioPlayer& CloudVoice::_player() {
  if (!_voicePlayer) _voicePlayer = &_playback.player(kPlayerId);
  return *_voicePlayer;
}

// Starting a speech ends the one before it. With _generation at 4, stop makes it 5 and this call
// takes 6, so an older loop still holding 4 sees the mismatch at its next check.
QCoro::Task<> CloudVoice::speak(CloudSpeech speech) {
  auto stopping = stop();
  co_await std::move(stopping);
  const quint64 generation = ++_generation;
  // stop has just finished the old signal; reusing it would end every chunk of this speech as soon
  // as it began.
  _stopSignal = Completion();
  try {
    auto speaking = _speak(std::move(speech), generation);
    co_await std::move(speaking);
  } catch (const CloudVoiceException& e) {
    _lastError = e.message();
    throw;
  } catch (const std::exception& e) {
    // Failures of other types, such as those of the offline synthesiser, are rewrapped here so
    // that callers meet the same exception type with the message stored in _lastError.
    _lastError = QString::fromUtf8(e.what());
    throw CloudVoiceException(*_lastError);
  }
}

QCoro::Task<> CloudVoice::_speak(CloudSpeech speech, quint64 generation) {
  const bool offline = speech.option.provider == u"builtin";
  const QList<VoiceChunk> chunks = voiceChunks(speech.text, offline ? 160 : 900);
  if (chunks.isEmpty()) co_return;
  auto synth = [&](const VoiceChunk& chunk) {
    return _synth(chunk.text, speech.option, speech.apiKey, speech.accent, speech.model);
  };
  // A QCoro task starts running when it is called, so this already begins the first chunk; the
  // co_await in the loop only collects its result. _synth takes its arguments by value and holds
  // no references into the chunk list.
  QCoro::Task<QString> pending = synth(chunks.first());
  for (qsizetype i = 0; i < chunks.size(); ++i) {
    // A failed prefetch surfaces here, after the chunk before it has finished playing. If chunk 1
    // can't be fetched, chunk 0 is still heard in full.
    const QString file = co_await std::move(pending);
    if (_generation != generation) co_return;
    // Started before this chunk plays, so its playing time hides the wait for the next. With three
    // chunks, chunk 1 is requested as chunk 0 starts and chunk 2 as chunk 1 starts, never more
    // than one ahead.
    if (i + 1 < chunks.size()) pending = synth(chunks[i + 1]);

    AudioPlayer& player = _player();
    player.setVolume(std::clamp(speech.volume, 0.0, 1.0));
    try {
      player.setPlaybackRate(std::clamp(speech.rate, 0.5, 2.0));
    } catch (...) {
      // A player without a rate plays at normal speed.
    }
    // The chunk ends with the file, a stop, a failure to play, or after 180 s at most.
    Completion ended;
    // Shared because playback can outlast this wait: after a stop or the time cap, the spawned
    // coroutine may still write its result when this one has moved on.
    auto unplayable = std::make_shared<bool>(false);
    // The lambda captures nothing on purpose. It is a temporary gone after this statement, and
    // captures would go with it, while parameters are kept in the coroutine's own frame.
    spawn(
        [](AudioPlayer& p, QString path, Completion done, std::shared_ptr<bool> failed) -> QCoro::Task<> {
          auto playing = p.playToEnd(path);
          *failed = !co_await std::move(playing);
          done.finish();
        }(player, file, ended, unplayable),
        QStringLiteral("speech failed"));
    // Links stop() to this chunk. The signal is passed as a copy, so a later speak that replaces
    // _stopSignal does not change what this waiter listens to.
    spawn(
        [](Completion stopped, Completion done) -> QCoro::Task<> {
          co_await stopped;
          done.finish();
        }(_stopSignal, ended),
        QStringLiteral("speech failed"));
    const TimerId cap = Scheduler::instance().after(kLongestChunk, [ended]() mutable { ended.finish(); });
    co_await ended;
    Scheduler::instance().cancel(cap);
    // Tested before the playback result, so that a playback broken off by a stop neither raises an
    // error nor costs a good cache file.
    if (_generation != generation) co_return;
    if (*unplayable) {
      // Kept, the file would fail again at every repeat of the same text.
      QFile::remove(file);
      throw CloudVoiceException(QStringLiteral("Couldn't play the voice audio."));
    }
    // The pause falls only between chunks, never after the last. A stop does not shorten it, but
    // the generation check after the next file is awaited ends the loop before anything more
    // plays.
    if (chunks[i].pauseAfter && i + 1 < chunks.size() && speech.pauseMs > 0) co_await delay(milliseconds(speech.pauseMs));
  }
  _lastError.reset();
}

// The number changes before the signal finishes, so a speech woken by the signal already finds
// itself outdated. Calling this with nothing playing is harmless: the signal begins finished and
// the player pointer may be null. Errors from the player are swallowed, so they can't keep a new
// speech from starting.
QCoro::Task<> CloudVoice::stop() {
  ++_generation;
  _stopSignal.finish();
  try {
    if (_voicePlayer) _voicePlayer->stop();
  } catch (...) {
  }
  co_return;
}

// A voice's own style replaces the default sentence, and the accent is added to either. Style
// "Calm." with accent "Irish" gives "Calm. Use a natural Irish accent." The result is part of the
// cache key, so rewording the default makes chunks spoken with it be fetched again.
QString CloudVoice::_instructions(const VoiceOption& voice, const QString& accent) {
  QString text = !voice.style.isEmpty()
                     ? voice.style
                     : QStringLiteral("Speak naturally and warmly, like a helpful friend reading out a schedule.");
  if (!accent.isEmpty() && accent != u"none") text += QStringLiteral(" Use a natural ") + accent + QStringLiteral(" accent.");
  return text;
}

// The file name is the SHA-1 of the joined fields, which gives texts of any length a short name
// that is valid on disk. The API key is not part of it, so cached chunks survive a change of key.
QString CloudVoice::_cacheFile(const VoiceOption& voice, const QString& model, const QString& instructions,
                               const QString& chunk) const {
  const QString key = voice.provider + u'|' + voice.id + u'|' + model + u'|' + instructions + u'|' + chunk;
  const QByteArray digest = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex();
  // Must agree with what _fetch returns: Gemini samples are wrapped by _wav and the offline voice
  // delivers WAV, while the other two providers are asked for MP3.
  const bool wav = voice.provider == u"gemini" || voice.provider == u"builtin";
  return _cacheFolder + u'/' + QString::fromLatin1(digest) + (wav ? QStringLiteral(".wav") : QStringLiteral(".mp3"));
}

// Pruning happens once per object, at the first synthesis. Files added later may take the folder
// past the limit until another object prunes it.
QString CloudVoice::_cacheDir() {
  if (!_cacheReady) {
    QDir().mkpath(_cacheFolder);
    _prune(_cacheFolder);
    _cacheReady = true;
  }
  return _cacheFolder;
}

// The total keeps counting files that were removed, so once the limit is crossed every older file
// goes too. With sizes of 30, 25, 10 and 2 MiB from newest to oldest, the totals are 30, 55, 65
// and 67, and the last two are deleted although 2 MiB would still have fitted.
void CloudVoice::_prune(const QString& folder) {
  QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Time);  // newest first
  qint64 total = 0;
  for (const QFileInfo& file : files) {
    total += file.size();
    if (total > kCacheLimit) QFile::remove(file.absoluteFilePath());
  }
}

QCoro::Task<QString> CloudVoice::_synth(QString chunk, VoiceOption voice, QString key, QString accent, QString model) {
  const QString instructions = _instructions(voice, accent);
  _cacheDir();
  const QString path = _cacheFile(voice, model, instructions, chunk);
  QFile cached(path);
  // An empty file counts as missing and is fetched again.
  if (cached.exists() && cached.size() > 0) {
    // Setting the time needs an open file, and ReadWrite opens it without emptying it as WriteOnly
    // would. The fresh time makes _prune drop the chunks that have gone unused longest. If the
    // open fails, the cached audio is still used.
    if (cached.open(QIODevice::ReadWrite)) {
      cached.setFileTime(QDateTime::currentDateTimeUtc(), QFileDevice::FileModificationTime);
      cached.close();
    }
    co_return path;
  }
  auto fetching = _fetch(chunk, voice, key, instructions, model);
  const QByteArray audio = co_await std::move(fetching);
  // Written aside and renamed: a cut-off write must never look like a cached chunk.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(audio) != audio.size() || !file.commit())
    throw CloudVoiceException(QStringLiteral("Couldn't save the voice audio: ") + file.errorString());
  co_return path;
}

// Returns a whole audio file whichever provider is chosen, so _synth can store the bytes as they
// come. An unknown provider throws before anything is written to the cache.
QCoro::Task<QByteArray> CloudVoice::_fetch(QString chunk, VoiceOption voice, QString key, QString instructions,
                                           QString model) {
  const QString& provider = voice.provider;
  if (provider == u"builtin") {
    if (!_offline) throw CloudVoiceException(QStringLiteral("The offline voice is not available."));
    auto synthesising = _offline(chunk, voice.id, voice.speed);
    co_return co_await std::move(synthesising);
  }
  if (provider == u"openai") {
    const Json body{{"model", toUtf8(model.isEmpty() ? QStringLiteral("gpt-4o-mini-tts") : model)},
                    {"voice", toUtf8(voice.id)},
                    {"input", toUtf8(chunk)},
                    {"instructions", toUtf8(instructions)},
                    {"response_format", "mp3"}};
    auto posting = _post(QStringLiteral("OpenAI"), _addresses.openAi + QStringLiteral("/v1/audio/speech"),
                         {{"authorization", "Bearer " + key.toUtf8()}, {"content-type", "application/json"}},
                         jsonBody(body), seconds(60));
    co_return co_await std::move(posting);
  }
  if (provider == u"gemini") {
    const QString name = model.isEmpty() ? QStringLiteral("gemini-2.5-flash-preview-tts") : model;
    // In these brace lists, pairs that begin with a string turn into objects, so Json::array is
    // spelled out wherever the service expects a list. The instructions travel in front of the
    // text, in the same part.
    const Json body{
        {"contents",
         Json::array({{{"parts", Json::array({{{"text", toUtf8(instructions + QStringLiteral(
                                                                                   " Read this aloud exactly as written:\n") +
                                                              chunk)}}})}}})},
        {"generationConfig",
         {{"responseModalities", Json::array({"AUDIO"})},
          {"speechConfig", {{"voiceConfig", {{"prebuiltVoiceConfig", {{"voiceName", toUtf8(voice.id)}}}}}}}}}};
    auto posting = _post(QStringLiteral("Gemini"),
                         _addresses.gemini + QStringLiteral("/v1beta/models/") + pathSegment(name) +
                             QStringLiteral(":generateContent"),
                         {{"x-goog-api-key", key.toUtf8()}, {"content-type", "application/json"}}, jsonBody(body),
                         seconds(90));
    const QByteArray answer = co_await std::move(posting);
    const Json reply = parseJson(answer);
    // Looks for the first part with inline data under the first candidate. Each level's type is
    // checked before it is entered, because looking up a missing key in a const Json is undefined.
    // The pointer refers into reply, which must stay alive while it is used.
    const Json* inline_ = nullptr;
    if (reply.is_object()) {
      const auto candidates = reply.find("candidates");
      if (candidates != reply.end() && candidates->is_array() && !candidates->empty() &&
          candidates->front().is_object()) {
        const auto content = candidates->front().find("content");
        if (content != candidates->front().end() && content->is_object()) {
          const auto parts = content->find("parts");
          if (parts != content->end() && parts->is_array()) {
            for (const auto& part : *parts) {
              if (part.is_object() && part.contains("inlineData") && part["inlineData"].is_object()) {
                inline_ = &part["inlineData"];
                break;
              }
            }
          }
        }
      }
    }
    if (!inline_) throw CloudVoiceException(QStringLiteral("Gemini returned no audio."));
    const auto data = inline_->find("data");
    // Without the abort option Qt skips invalid characters and would turn a damaged answer into
    // noise.
    const auto decoded = QByteArray::fromBase64Encoding(
        data != inline_->end() ? jsonTextForm(*data).toLatin1() : QByteArray(),
        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) throw CloudVoiceException(QStringLiteral("Gemini sent audio that can't be read."));
    // Used unless the MIME type names a usable rate: "audio/L16;rate=16000" gives 16000, while a
    // missing, zero or int-overflowing number leaves 24000.
    int rate = 24000;
    const auto mime = inline_->find("mimeType");
    if (mime != inline_->end()) {
      static const QRegularExpression ratePattern(QStringLiteral(R"(rate=(\d+))"));
      const auto m = ratePattern.match(jsonTextForm(*mime));
      bool ok = false;
      const int parsed = m.hasMatch() ? m.captured(1).toInt(&ok) : 0;
      if (ok && parsed > 0) rate = parsed;
    }
    co_return _wav(*decoded, rate);
  }
  if (provider == u"elevenlabs") {
    // The body has only the text and the model; the voice goes into the URL, and the instructions
    // are not sent.
    const Json body{{"text", toUtf8(chunk)},
                    {"model_id", toUtf8(model.isEmpty() ? QStringLiteral("eleven_multilingual_v2") : model)}};
    auto posting =
        _post(QStringLiteral("ElevenLabs"),
              _addresses.elevenLabs + QStringLiteral("/v1/text-to-speech/") + pathSegment(voice.id) +
                  QStringLiteral("?output_format=mp3_44100_128"),
              {{"xi-api-key", key.toUtf8()}, {"content-type", "application/json"}, {"accept", "audio/mpeg"}},
              jsonBody(body), seconds(60));
    co_return co_await std::move(posting);
  }
  throw CloudVoiceException(QStringLiteral("Unknown voice provider ") + provider);
}

QCoro::Task<QByteArray> CloudVoice::_post(QString service, QString url, QList<QPair<QByteArray, QByteArray>> headers,
                                          QByteArray body, Duration deadline) {
  HttpRequest request{.url = QUrl(url, QUrl::StrictMode),
                      .method = "POST",
                      .headers = std::move(headers),
                      .body = std::move(body),
                      .deadline = deadline,
                      .credential = true};
  auto sending = _http.send(std::move(request));
  const HttpResponse response = co_await std::move(sending);
  // Only 200 is a success; any other status, even another 2xx, goes to _fail, which always throws.
  if (response.status != 200) _fail(service, response);
  co_return response.body;
}

// Digs the most specific message out of the answer: "error" before "detail", and inside an object
// "message" before "status". A 400 from OpenAI with {"error":{"message":"Bad voice"}} reads
// "OpenAI voice error 400: Bad voice". Without such a field the HTTP reason stands in.
void CloudVoice::_fail(const QString& service, const HttpResponse& response) {
  QString detail = response.reason;
  const Json body = parseJson(response.body);
  if (body.is_object()) {
    const Json* taken = nullptr;
    if (const auto it = body.find("error"); it != body.end())
      taken = &*it;
    else if (const auto it2 = body.find("detail"); it2 != body.end())
      taken = &*it2;
    if (taken && taken->is_object()) {
      if (const auto m = taken->find("message"); m != taken->end())
        taken = &*m;
      else if (const auto s = taken->find("status"); s != taken->end())
        taken = &*s;
    }
    if (taken) detail = jsonTextForm(*taken);
  }
  if (response.status == 401 || response.status == 403)
    throw CloudVoiceException(service + QStringLiteral(" rejected the API key."));
  if (response.status == 429) throw CloudVoiceException(service + QStringLiteral(": rate limit or no credit left."));
  // arg() applies to the literal alone, before the detail is added, so a "%1" in the service's
  // message stays as it is.
  throw CloudVoiceException(service + QStringLiteral(" voice error %1: ").arg(response.status) + detail);
}

// Each sample takes two bytes, so the header gets half the byte count: 48000 bytes at 24000 Hz are
// 24000 samples, or one second.
QByteArray CloudVoice::_wav(const QByteArray& pcm, int sampleRate) {
  QByteArray wav(kWavHeaderSize, '\0');
  writeWavHeader(wav.data(), std::uint32_t(pcm.size() / 2), sampleRate);
  return wav + pcm;
}

QCoro::Task<QList<VoiceOption>> CloudVoice::elevenVoices(QString key) {
  HttpRequest request{.url = QUrl(_addresses.elevenLabs + QStringLiteral("/v1/voices")),
                      .headers = {{"xi-api-key", key.toUtf8()}},
                      .deadline = seconds(30),
                      .credential = true};
  auto sending = _http.send(std::move(request));
  const HttpResponse response = co_await std::move(sending);
  if (response.status != 200) _fail(QStringLiteral("ElevenLabs"), response);
  const Json reply = parseJson(response.body);
  QList<VoiceOption> voices;
  // An answer of an unexpected shape gives an empty list, not an error; only a failed request
  // throws.
  if (!reply.is_object()) co_return voices;
  const auto list = reply.find("voices");
  if (list == reply.end() || !list->is_array()) co_return voices;
  for (const auto& v : *list) {
    if (!v.is_object()) continue;
    auto text = [](const Json& o, const char* k) {
      const auto it = o.find(k);
      return it == o.end() ? QString() : jsonTextForm(*it);
    };
    VoiceOption option{.provider = QStringLiteral("elevenlabs"), .id = text(v, "voice_id"), .name = text(v, "name")};
    const auto labels = v.find("labels");
    if (labels != v.end() && labels->is_object()) {
      option.gender = text(*labels, "gender");
      QStringList description;
      // Missing or non-string labels are left out before joining, so no stray comma appears:
      // "british" and "warm" give "british, warm", and "warm" alone stays "warm".
      for (const char* k : {"accent", "description"}) {
        const auto it = labels->find(k);
        if (it != labels->end() && it->is_string()) description.append(fromUtf8(it->get_ref<const std::string&>()));
      }
      option.description = description.join(QStringLiteral(", "));
    }
    voices.append(option);
  }
  co_return voices;
}

}  // namespace mp
