#pragma once
// Everything the server keeps, per account, over either database. Every call is blocking
// and thread-safe; every query is scoped by the account that the caller's token belongs to.

#include "sql.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace mps {

using Json = nlohmann::json;

struct AccountExists : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Caller {
  std::int64_t account = 0;
  std::int64_t device = 0;
};

struct SyncChange {
  std::string c, id;
  std::int64_t u = 0;
  std::optional<std::string> data;  // compact JSON text of the record; none for a deletion
};

struct SignInPoll {
  enum class Kind { pending, gone, done } kind = Kind::pending;
  std::string token, email, name;
};

enum class Approval { approved, unknown, gone };

// Largest number of changes in one sync request and in one reply.
constexpr std::size_t maxSyncChanges = 1500;

class AccountStore {
public:
  // `wake` is called after a commit that added something a long poll of (account, channel) waits for.
  AccountStore(SqlBackend& backend, std::function<void(std::int64_t, const std::string&)> wake);

  void migrate();

  std::int64_t addAccount(const std::string& email, const std::string& name, const std::string& passwordHash);
  struct Login {
    std::int64_t account;
    std::string passwordHash;
  };
  std::optional<Login> findLogin(const std::string& email);
  void deleteAccount(std::int64_t account);

  // False, keeping nothing, when too many sign-ins are waiting already.
  bool beginSignIn(const std::string& stateHash, const std::string& deviceLabel, std::int64_t now);
  Approval approveSignIn(const std::string& stateHash, std::int64_t account, std::int64_t now);
  SignInPoll pollSignIn(const std::string& stateHash, std::int64_t now);

  std::optional<Caller> authenticate(const std::string& tokenHash, std::int64_t now);
  void signOut(const Caller& caller);
  Json me(const Caller& caller);

  Json sync(const Caller& caller, std::int64_t since, const std::vector<SyncChange>& changes);

  void hello(const Caller& caller, const std::string& announcement);
  Json remoteDevices(const Caller& caller, std::int64_t now);
  // None when `to` is no device of the caller's account.
  std::optional<std::int64_t> send(const Caller& caller, std::int64_t to, const std::string& action,
                                   std::int64_t at, const std::string& text, std::int64_t now);
  Json inbox(const Caller& caller, std::int64_t since);
  bool result(const Caller& caller, std::int64_t id, const std::string& status, const std::string& message);

  void phoneNotify(const Caller& caller, const std::string& key, const std::string& data, std::int64_t now);
  void phoneRemove(const Caller& caller, const std::string& key, std::int64_t now);
  // {"items", "last"}: the changes after `since`, or with `latest` the notifications standing now.
  Json phoneFeed(const Caller& caller, std::int64_t since, bool latest);
  void phoneCommand(const Caller& caller, const std::string& action, const std::string& key, std::int64_t now);
  Json phoneCommands(const Caller& caller, std::int64_t since);

private:
  struct Tx;
  template <class F>
  auto transact(TxKind kind, F&& body);
  std::unique_ptr<SqlConnection> lease();
  void giveBack(std::unique_ptr<SqlConnection> conn);

  SqlBackend& backend_;
  std::function<void(std::int64_t, const std::string&)> wake_;
  std::mutex mutex_;
  std::vector<std::unique_ptr<SqlConnection>> idle_;
};

}  // namespace mps
