/*
 * Wires production voice classes to test doubles: the HTTP client trusts the loopback server's
 * authority, the cloud voice sends its three service addresses there, and the router chooses
 * between that voice and the fake system one. Construction runs from secrets to cloud voice to
 * router, as each needs the one before. A test scripts `server`, sets `packReady` if needed, and
 * passes the parts on with into().
 */
#pragma once

#include "core/net/http_client.h"
#include "core/store/secretbox_protector.h"
#include "core/store/secrets.h"
#include "core/voice/cloud_voice.h"
#include "core/voice/voice_router.h"
#include "support/await.h"
#include "support/fake_audio_player.h"
#include "support/fakes/fake_speakers.h"
#include "support/loopback_http_server.h"
#include "ui/kit/view_context.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <memory>

namespace mp::test {

// The real voice router over the real cloud voice, whose OpenAI, Gemini and
// ElevenLabs addresses are one loopback server, a fake system voice, and real
// secrets in a temporary folder. into() hands them to a view's context.
struct LoopbackVoices {
  LoopbackVoices() {
    http.trustCertificates(LoopbackHttpServer::testCa());
    secrets = await(Secrets::open(_secretsDir.path(), std::make_shared<SecretboxProtector>([k = _key](bool) {
                                    return std::optional<QByteArray>(k);
                                  })));
    // An empty path gives a base without a trailing slash, to which paths such as "/v1/voices" can
    // be added.
    const QString base = server.url("").toString();
    cloud = std::make_unique<CloudVoice>(
        http, playback, [](QString, QString, double) -> QCoro::Task<QByteArray> { co_return QByteArray("RIFF"); },
        _cacheDir.path() + "/voice-cache", CloudVoice::Addresses{base, base, base});
    // packReady is read through `this` whenever the callback runs, so a test can change it after
    // construction.
    router = std::make_unique<VoiceRouter>(VoiceChoice(secrets.get(), [this] { return packReady; }), *cloud, system);
  }

  // Hands over raw pointers; the fixture keeps ownership and must outlive the context's use of
  // them.
  void into(ViewContext& context) {
    context.services.voice = router.get();
    context.services.cloudVoice = cloud.get();
    context.services.secrets = secrets.get();
    context.services.systemVoice = &system;
  }

  // Has the ElevenLabs voice list answer with `count` voices.
  void serveElevenVoices(int count) {
    QJsonArray voices;
    // Labels vary by index: voice 0 is female and american, 1 male and british, 2 has an empty
    // gender. Ids count from 0 but names from 1, so "v0" is "Account voice 1".
    for (int i = 0; i < count; ++i)
      voices.append(QJsonObject{
          {"voice_id", QStringLiteral("v%1").arg(i)},
          {"name", QStringLiteral("Account voice %1").arg(i + 1)},
          {"labels", QJsonObject{{"gender", i % 3 == 2 ? "" : i % 2 ? "male" : "female"},
                                 {"accent", i % 2 ? "british" : "american"},
                                 {"description", "narration"}}}});
    server.route("/v1/voices", {.body = QJsonDocument(QJsonObject{{"voices", voices}}).toJson()});
  }

  bool packReady = false;
  HttpClient http;
  LoopbackHttpServer server{LoopbackHttpServer::Tls::on};
  FakeAudioPlayback playback;
  FakeSystemVoice system;
  std::shared_ptr<Secrets> secrets;
  std::unique_ptr<CloudVoice> cloud;
  // Declared after `cloud` and `system`, which it was built on, so it is destroyed before them.
  std::unique_ptr<VoiceRouter> router;

 private:
  QTemporaryDir _secretsDir;
  QTemporaryDir _cacheDir;
  QByteArray _key = SecretboxProtector::newKey();
};

}  // namespace mp::test
