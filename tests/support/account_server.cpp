/*
 * Runs the account server as a child process for tests and signs devices in over HTTP. The
 * constructor adds the accounts with separate admin runs, writes the optional configuration,
 * starts the server and reads its port from the first line it prints. signIn() then uses approve()
 * to submit the form and polls for the token; the same state value ties the two steps together.
 */
#include "support/account_server.h"

#include "core/json/json.h"
#include "support/task_probe.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>

#include <cstdio>

namespace mp::test {

namespace {

const QString kProgram = QStringLiteral(MP_TEST_BINARY_DIR "/server/mirelpindle-server");

}  // namespace

// Each early return sets _skipReason and leaves _base empty, so callers must check skipReason()
// before signing in.
AccountServer::AccountServer(const QList<TestAccount>& accounts, const QString& database, const QByteArray& serverConf) {
  if (!QFile::exists(kProgram)) {
    _skipReason = QStringLiteral("the account server is not built (target mirelpindle-server)");
    return;
  }
  if (database.isEmpty()) {
    _skipReason = QStringLiteral("no database for the account server (is PostgreSQL installed?)");
    return;
  }
  for (const TestAccount& account : accounts) {
    QProcess adding;
    // The data folder and database must match those given to the server below, or it would not
    // find these accounts.
    adding.start(kProgram, {"add-account", "--email", account.email, "--name", account.name, "--data", _data.path(), "--database", database});
    // The password goes through standard input, which keeps it out of the process arguments.
    // Closing the channel afterwards tells the command that no more input follows.
    adding.write(account.password.toUtf8() + "\n");
    adding.closeWriteChannel();
    if (!adding.waitForFinished(60000) || adding.exitCode() != 0) {
      _skipReason = QStringLiteral("add-account failed: ") + QString::fromUtf8(adding.readAllStandardError());
      return;
    }
  }
  if (!serverConf.isEmpty()) {
    QFile conf(_data.filePath(QStringLiteral("server.conf")));
    // A short write counts as a failure too. The file is flushed and closed at the end of this
    // block, before the server starts.
    if (!conf.open(QIODevice::WriteOnly) || conf.write(serverConf) != serverConf.size()) {
      _skipReason = QStringLiteral("could not write server.conf");
      return;
    }
  }
  // Port 0 lets the system pick a free port, so parallel test runs do not collide.
  _server.start(kProgram, {"--data", _data.path(), "--listen", "127.0.0.1:0", "--database", database});
  if (!QTest::qWaitFor([&] { return _server.canReadLine(); }, 30000)) {
    _skipReason = QStringLiteral("the account server did not start: ") + QString::fromUtf8(_server.readAllStandardError());
    return;
  }
  const QString line = QString::fromUtf8(_server.readLine());
  const auto port = QRegularExpression(QStringLiteral(R"(http://127\.0\.0\.1:(\d+))")).match(line);
  if (!port.hasMatch()) {
    _skipReason = QStringLiteral("the account server said: ") + line;
    return;
  }
  _base = QStringLiteral("http://127.0.0.1:") + port.captured(1);
}

// Asks the server to end, kills it after ten seconds, and waits again so that it is gone before
// _data deletes its folder.
AccountServer::~AccountServer() {
  if (_server.state() == QProcess::NotRunning) return;
  _server.terminate();
  if (!_server.waitForFinished(10000)) _server.kill();
  _server.waitForFinished(5000);
}

namespace {

// Blocks for up to 30 seconds. If the probe holds no value by then, the caller gets a
// default-constructed response.
HttpResponse sendAndWait(HttpClient& http, HttpRequest request) {
  TaskProbe<HttpResponse> probe(http.send(std::move(request)));
  probe.wait(30000);
  return probe.value().value_or(HttpResponse{});
}

}  // namespace

bool AccountServer::approve(const QUrl& start, const TestAccount& account) {
  // Decoded here because it is encoded again for the form; otherwise a percent sign would be
  // encoded twice.
  const QString state = QUrlQuery(start).queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded);
  // The page's answer is not looked at; only the status of the posted form decides the result.
  sendAndWait(_http, {.url = start});
  // In a form body a bare + means a space, so "a+b" has to be sent as "a%2Bb".
  const QByteArray form = "state=" + QUrl::toPercentEncoding(state) + "&email=" + QUrl::toPercentEncoding(account.email) +
                          "&password=" + QUrl::toPercentEncoding(account.password);
  const HttpResponse approved = sendAndWait(_http, {.url = QUrl(_base + "/auth/google/start"),
                                                    .method = "POST",
                                                    .headers = {{"content-type", "application/x-www-form-urlencoded"}},
                                                    .body = form});
  if (approved.status == 200) return true;
  std::fprintf(stderr, "sign-in form answered %d\n", approved.status);
  return false;
}

QString AccountServer::signIn(const TestAccount& account, const QString& device) {
  // The counter and process id keep states distinct, for example "s-test-sign-in-1-4242". With
  // only letters, digits and hyphens, the state needs no escaping in the address or the JSON
  // below.
  const QString state = QStringLiteral("s-test-sign-in-%1-%2").arg(++_signIns).arg(QCoreApplication::applicationPid());
  if (!approve(QUrl(_base + "/auth/google/start?state=" + state + "&device=" + QUrl::toPercentEncoding(device)), account))
    return {};
  const HttpResponse polled = sendAndWait(_http, {.url = QUrl(_base + "/auth/poll"),
                                                  .method = "POST",
                                                  .headers = {{"content-type", "application/json"}},
                                                  .body = "{\"state\":\"" + state.toUtf8() + "\"}"});
  const Json reply = parseJson(polled.body);
  // The order matters: "token" is read only once the reply is known to be an object that contains
  // it.
  if (polled.status != 200 || !reply.is_object() || !reply.contains("token") || !reply["token"].is_string()) {
    std::fprintf(stderr, "sign-in poll answered %d\n", polled.status);
    return {};
  }
  return fromUtf8(reply["token"].get<std::string>());
}

}  // namespace mp::test
