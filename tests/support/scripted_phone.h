#pragma once

#include "core/net/http_client.h"
#include "core/remote/remote_command.h"

#include <QList>
#include <QString>

#include <cstdint>

namespace mp::test {

// A phone of the account, by hand: it announces that it rings and takes
// messages, reads its inbox and answers each command, speaking the account
// server's remote protocol directly.
class ScriptedPhone {
 public:
  ScriptedPhone(HttpClient& http, QString base, QString token, QString name = QStringLiteral("Phone"));

  void hello();
  // The commands that reached it since the last look, each answered "done".
  QList<RemoteCommand> take();

 private:
  HttpRequest request(QByteArray method, const QString& path, const std::string& body) const;

  HttpClient& _http;
  QString _base;
  QString _token;
  QString _name;
  std::int64_t _since = 0;
};

}  // namespace mp::test
