#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

namespace mp {

// What a refresh asks of the account sync; the sync service provides it.
class SyncRefresh {
 public:
  virtual ~SyncRefresh() = default;
  virtual bool signedIn() const = 0;
  // One sync round now; completes when it has ended.
  virtual QCoro::Task<> syncNow() = 0;
  // The sentence of the last round's failure, none after a good round.
  virtual std::optional<QString> lastError() const = 0;
};

// What a refresh asks of the mail service.
class MailRefresh {
 public:
  virtual ~MailRefresh() = default;
  virtual bool hasAccounts() const = 0;
  // Checks every enabled account; each keeps its own error.
  virtual QCoro::Task<> checkAll() = 0;
};

}  // namespace mp
