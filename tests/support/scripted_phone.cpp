/*
 * Acts as a phone towards the account server with plain HTTP requests, each awaited before the
 * next is sent. hello() registers it, and take() polls the inbox and reports every pending command
 * as done. The one thing kept between calls is _since, the highest command id seen, which makes
 * each poll ask only for what came later.
 */
#include "support/scripted_phone.h"

#include "core/json/json.h"
#include "support/await.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

namespace mp::test {

ScriptedPhone::ScriptedPhone(HttpClient& http, QString base, QString token, QString name)
    : _http(http), _base(std::move(base)), _token(std::move(token)), _name(std::move(name)) {}

void ScriptedPhone::hello() {
  const Json body{{"name", toUtf8(_name)}, {"platform", "android"}, {"version", "1.0.0"},
                  {"can", {"ring", "message"}}, {"allow", true}, {"state", Json::object()}};
  const HttpResponse r = await(_http.send(request("POST", "/remote/hello", dumpCompact(body))));
  EXPECT_EQ(r.status, 200);
}

QList<RemoteCommand> ScriptedPhone::take() {
  const HttpResponse r =
      await(_http.send(request("GET", QStringLiteral("/remote/inbox?since=%1&wait=0").arg(_since), {})));
  QList<RemoteCommand> out;
  // A refused poll looks the same to the caller as an empty inbox.
  if (r.status != 200) return out;
  for (const Json& item : parseJson(r.body).value("commands", Json::array())) {
    RemoteCommand c = RemoteCommand::fromJson(item);
    // Moves on for commands that are no longer pending too. From 4, a finished 5 and a pending 6
    // leave it at 6, and only 6 is returned and answered.
    _since = std::max(_since, c.id);
    if (c.status != u"pending") continue;
    out << c;
    const Json answer{{"id", c.id}, {"status", "done"}, {"message", "Ringing."}};
    await(_http.send(request("POST", "/remote/result", dumpCompact(answer))));
  }
  return out;
}

HttpRequest ScriptedPhone::request(QByteArray method, const QString& path, const std::string& body) const {
  // Base and path are joined as they are; the paths used here start with a slash, so the base must
  // not end in one.
  HttpRequest r{.url = QUrl(_base + path), .method = std::move(method), .deadline = seconds(15), .credential = true};
  r.headers = {{"authorization", "Bearer " + _token.toUtf8()}, {"content-type", "application/json"}};
  r.body = QByteArray::fromStdString(body);
  return r;
}

}  // namespace mp::test
