#pragma once

#include "core/ai/ai_config.h"
#include "core/ai/ai_message.h"
#include "core/json/json.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

namespace mp {

class HttpClient;
struct HttpResponse;

// Talks to one AI provider in its wire style. Holds nothing between calls:
// build one from a configuration and a key, use it, drop it. A call copies
// what it needs, so it may outlive the client; the HttpClient must live on.
class AiClient {
 public:
  // `key` may be empty (absent): only a `custom` server chats without one.
  AiClient(HttpClient& http, AiConfig config, QString key = {});

  // The answer, trimmed (possibly empty). Fails with AiException for what the
  // provider said or did not say, or with the network layer's HttpError.
  QCoro::Task<QString> chat(const QString& system, const QList<AiMessage>& messages) const;
  // The model ids the key may use (one page). Fails like `chat`, except that a
  // time-out stays the network layer's own failure.
  QCoro::Task<QStringList> listModels() const;

  const AiConfig& config() const { return _config; }

  // The base address without its trailing "/"s, followed by `path`.
  static QString _u(const AiConfig& config, const QString& path);
  // The reply's JSON object, or the AiException its status and body call for.
  static Json _json(const AiConfig& config, const HttpResponse& response);

 private:
  HttpClient& _http;
  AiConfig _config;
  QString _key;
};

}  // namespace mp
