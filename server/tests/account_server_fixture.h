/*
 * Prepares a test's own temporary directory and a database holding two accounts, but leaves
 * launching the server to the test. SetUp takes the database kind from the test parameter; start
 * must come before signIn, because client and server are null until then.
 */
#pragma once
// A fresh server over SQLite or a private PostgreSQL database, with two accounts.

#include "server_harness.h"

#include <gtest/gtest.h>

#include <memory>

namespace mpt {

inline const std::string annMail = "ann@example.org", bobMail = "bob@example.org", password = "correct horse";

class AccountServerTest : public ::testing::TestWithParam<std::string> {
protected:
  void SetUp() override {
    if (GetParam() == "postgres") {
      auto& pg = Postgres::shared();
      if (!pg.available()) GTEST_SKIP() << "PostgreSQL: " << pg.reason();
      database = pg.newDatabase();
    }
    ASSERT_EQ(addAccount(dir.path(), database, annMail, "Ann", password), 0);
    ASSERT_EQ(addAccount(dir.path(), database, bobMail, "Bob", password), 0);
  }
  // Extra arguments go to the server's command line; the client follows the port and TLS state the
  // started process reports.
  ServerProcess& start(std::vector<std::string> extra = {}) {
    server = std::make_unique<ServerProcess>(dir.path(), database, extra);
    client = std::make_unique<Client>(server->port(), server->tls());
    return *server;
  }
  std::string signIn(const std::string& mail, const std::string& label) { return client->signIn(mail, password, label); }

  TempDir dir;
  std::string database = "sqlite";
  // Members die in reverse order: client, then server, then the directory.
  std::unique_ptr<ServerProcess> server;
  std::unique_ptr<Client> client;
};

inline Json change(const std::string& c, const std::string& id, std::int64_t u, Json data) {
  return {{"c", c}, {"id", id}, {"u", u}, {"data", std::move(data)}};
}

inline Json syncBody(std::int64_t since, Json changes) {
  return {{"since", since}, {"changes", std::move(changes)}, {"device", "Test (Windows)"}};
}

}  // namespace mpt
