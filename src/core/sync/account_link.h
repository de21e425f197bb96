#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace mp {

// The signed-in account as the account's other services (remote control, the
// phone feed) use it. The token is read again on every call, so a sign-in or
// sign-out elsewhere takes effect at the next request.
class AccountLink : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // The account server's base address, without trailing "/".
  virtual QString server() const = 0;
  // The stored account token, none when signed out.
  virtual std::optional<QString> token() const = 0;
  bool signedIn() const {
    const auto stored = token();
    return stored && !stored->isEmpty();
  }

 signals:
  // Sign-in, sign-out, a status change or a new device list.
  void changed();
};

}  // namespace mp
