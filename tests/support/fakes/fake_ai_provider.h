#pragma once

#include "core/ai/ai_config.h"
#include "support/loopback_http_server.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace mp {
class HttpClient;
}

namespace mp::test {

// A stand-in for one AI provider on loopback, speaking that provider's wire
// style: https for the public providers (trust it with trust()), plain http
// for `custom`. It checks every request against what the client must send
// (method, path and query, headers, a compact JSON body of the right shape)
// and answers a request it finds wrong with 400 and the list of faults, which
// the client turns into a sentence that names them.
//
//   FakeAiProvider fake(AiProvider::claude, "sk-test");
//   fake.trust(http);
//   fake.replyText("Hello");
//   AiClient(http, fake.config(), "sk-test").chat("be brief", {{"user", "hi"}});
class FakeAiProvider {
 public:
  using Request = LoopbackHttpServer::Request;
  using Response = LoopbackHttpServer::Response;

  // `key` is what the server expects; empty means no key header at all.
  explicit FakeAiProvider(AiProvider provider, QString key = QStringLiteral("test-key"));

  AiProvider provider() const { return _provider; }
  // The provider's base address on this server (with its version segment).
  QString baseUrl() const;
  // A configuration pointing here, with the provider's default model unless given.
  AiConfig config(std::optional<QString> model = std::nullopt) const;
  // Makes `http` accept this server's certificate.
  static void trust(HttpClient& http);

  // The answer to chat requests: a plain text in this provider's reply shape,
  // or any raw response (a status, a hand-made body, `hold`).
  void replyText(const QString& text);
  void answerChat(Response response) { _chat = std::move(response); }
  // The answer to model listings: these ids in the provider's listing shape
  // (Gemini entries as "models/<id>" that can generate content), or raw.
  void replyModels(const QStringList& ids);
  void answerListing(Response response) { _models = std::move(response); }

  // The reply bodies of each style, for hand-made variations.
  static QByteArray anthropicBody(const QString& text, const QString& stopReason = QStringLiteral("end_turn"));
  static QByteArray geminiBody(const QString& text);
  static QByteArray openAiBody(const QString& text);

  const QList<Request>& requests() const { return _server.requests(); }
  // Every fault found in the requests so far; empty when all were right.
  const QStringList& faults() const { return _faults; }
  LoopbackHttpServer& server() { return _server; }

 private:
  Response answer(const Request& request);
  QStringList chatFaults(const Request& request) const;
  QStringList listingFaults(const Request& request) const;
  QStringList keyFaults(const Request& request) const;

  AiProvider _provider;
  QString _key;
  LoopbackHttpServer _server;
  Response _chat;
  Response _models;
  QStringList _faults;
};

}  // namespace mp::test
