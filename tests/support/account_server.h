#pragma once

#include "core/net/http_client.h"

#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

namespace mp::test {

// An account of the server under test.
struct TestAccount {
  QString email;
  QString name;
  QString password;
};

// The real account server (build/server/mirelpindle-server) on loopback over a
// fresh data folder, with the given accounts. When it cannot start,
// skipReason() says why and the test skips.
//   AccountServer server({ann});
//   if (!server.skipReason().isEmpty()) GTEST_SKIP() << server.skipReason().toStdString();
//   const QString token = server.signIn(ann, "Desk");
class AccountServer {
 public:
  // `database` is "sqlite" or a postgresql:// address (the server tests' harness makes one);
  // an empty one skips.
  // `serverConf` is written into the data folder's server.conf before the server starts.
  explicit AccountServer(const QList<TestAccount>& accounts, const QString& database = QStringLiteral("sqlite"),
                         const QByteArray& serverConf = {});
  ~AccountServer();
  AccountServer(const AccountServer&) = delete;
  AccountServer& operator=(const AccountServer&) = delete;

  // Empty while the server runs.
  const QString& skipReason() const { return _skipReason; }
  // "http://127.0.0.1:<port>".
  const QString& base() const { return _base; }
  // Signs a new device in as the browser and the program would; its token,
  // empty (with the reason on stderr) when the server refused.
  QString signIn(const TestAccount& account, const QString& device);
  // Opens the sign-in page at `start` (the address the program sent the browser
  // to) and posts its form as `account`, as the user would in the browser; false
  // (with the reason on stderr) when the server refused.
  bool approve(const QUrl& start, const TestAccount& account);

 private:
  QTemporaryDir _data;
  QProcess _server;
  QString _base;
  QString _skipReason;
  HttpClient _http;
  int _signIns = 0;
};

}  // namespace mp::test
