// The client against the real account server, whose bridge is not connected.
#include "core/google_calendars/google_calendars_api.h"

#include "core/json/json.h"
#include "core/net/http_client.h"
#include "support/task_probe.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace mp;
using mp::test::TaskProbe;

namespace {

// Runs the real server program twice on one data directory, first to create an account and then to
// serve. It signs in over HTTP for a token and uses that token for the calendar listing.
TEST(GoogleBridgeOnOurServer, ListingSaysTheBridgeIsNotConnected) {
  const QString program = QStringLiteral(MP_TEST_BINARY_DIR "/server/mirelpindle-server");
  // Skipped, not failed, when the server program has not been built.
  if (!QFile::exists(program)) GTEST_SKIP() << "the account server is not built";
  QTemporaryDir data;
  QProcess account;
  account.start(program, {"add-account", "--email", "ann@example.org", "--name", "Ann", "--data", data.path()});
  // The password goes in through standard input, and closing that channel tells the command that
  // no more is coming.
  account.write("correct horse battery\n");
  account.closeWriteChannel();
  ASSERT_TRUE(account.waitForFinished(60000));
  ASSERT_EQ(account.exitCode(), 0) << account.readAllStandardError().toStdString();

  QProcess server;
  // Port 0 lets the system pick a free port, so the real one has to be read from the line the
  // server prints.
  server.start(program, {"--data", data.path(), "--listen", "127.0.0.1:0"});
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.canReadLine(); }, 30000)) << "the server did not start";
  const QString line = QString::fromUtf8(server.readLine());
  const auto port = QRegularExpression(QStringLiteral(R"(https?://127\.0\.0\.1:(\d+))")).match(line);
  ASSERT_TRUE(port.hasMatch()) << line.toStdString();
  const QString base = QStringLiteral("http://127.0.0.1:") + port.captured(1);

  // Sign a device in as the browser and the program would.
  HttpClient http;
  // Waits for one request to finish. If it ends without a response, a default one is returned so
  // that the empty optional is never read.
  auto send = [&](HttpRequest request) {
    TaskProbe<HttpResponse> probe(http.send(std::move(request)));
    EXPECT_TRUE(probe.wait(30000));
    return probe.value().value_or(HttpResponse{});
  };
  // The same state string ties together the sign-in page, the submitted form and the poll that
  // collects the token.
  const QString state = QStringLiteral("s-google-bridge-test-0001");
  EXPECT_EQ(send({.url = QUrl(base + "/auth/google/start?state=" + state + "&device=Desk")}).status, 200);
  // In form encoding %40 is "@" and "+" is a space, so these fields match the account made above.
  EXPECT_EQ(send({.url = QUrl(base + "/auth/google/start"),
                  .method = "POST",
                  .headers = {{"content-type", "application/x-www-form-urlencoded"}},
                  .body = "state=" + state.toUtf8() + "&email=ann%40example.org&password=correct+horse+battery"})
                .status,
            200);
  const HttpResponse signedIn = send({.url = QUrl(base + "/auth/poll"),
                                      .method = "POST",
                                      .headers = {{"content-type", "application/json"}},
                                      .body = "{\"state\":\"" + state.toUtf8() + "\"}"});
  ASSERT_EQ(signedIn.status, 200);
  const Json reply = parseJson(signedIn.body);
  // The shape is checked first because reading a string from a JSON value of another type throws.
  ASSERT_TRUE(reply.is_object() && reply.contains("token") && reply["token"].is_string());
  const QString token = fromUtf8(reply["token"].get<std::string>());

  GoogleCalendarsApi api(base, token, http);
  TaskProbe<GoogleCalendarList> listing(api.list());
  ASSERT_TRUE(listing.wait(30000));
  // The server's own sentence must reach the user unchanged.
  EXPECT_EQ(listing.error(), "Google calendars are not connected on this server.");

  // The server is stopped while its data directory still exists.
  server.terminate();
  server.waitForFinished(5000);
}

}  // namespace
