#pragma once

#include "core/ports/browser_opener.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace mp {
class HttpClient;
}

namespace mp::test {

// The user's browser: records every address it is asked to open and, when
// told who the user is, fills in the account server's sign-in form on the
// opened page and sends it, as a person would.
class FakeBrowser final : public BrowserOpener {
 public:
  struct User {
    QString email;
    QString password;
  };

  explicit FakeBrowser(HttpClient& http) : _http(http) {}

  QCoro::Task<bool> open(QUrl url) override;

  // Every address asked for, in order.
  QList<QUrl> opened;
  // What open() answers; false: nothing could open the address.
  bool opens = true;
  // When set, open() throws this text instead.
  std::optional<QString> failure;
  // When set, the sign-in form of the opened page is filled in as this user.
  std::optional<User> user;
  // The status the form's answer came with; 0 before a form was sent.
  int formStatus = 0;
  // When set (and no user is), the opened page is loaded as a browser would,
  // following its redirects; the last page's status goes to pageStatus.
  bool visits = false;
  int pageStatus = 0;

 private:
  HttpClient& _http;
};

}  // namespace mp::test
