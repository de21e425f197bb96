#pragma once

#include "core/sync/account_link.h"

namespace mp::test {

// An account whose server and token the test sets; `set*` emit `changed`.
class FakeAccountLink final : public AccountLink {
 public:
  explicit FakeAccountLink(QString server = {}, std::optional<QString> token = {})
      : _server(std::move(server)), _token(std::move(token)) {}

  QString server() const override { return _server; }
  std::optional<QString> token() const override { return _token; }

  void setServer(QString server) {
    _server = std::move(server);
    emit changed();
  }
  void setToken(std::optional<QString> token) {
    _token = std::move(token);
    emit changed();
  }

 private:
  QString _server;
  std::optional<QString> _token;
};

}  // namespace mp::test
