/*
 * Stores accounts, devices, sign-ins, synced records and the remote and phone queues in SQL
 * tables. Apart from authenticate(), which queries a leased connection directly, the public
 * operations run as one transaction each through transact(). Records, commands and phone entries
 * draw their positions from one counter per account, so a client asks for what came after the last
 * position it knows. Wake-ups gathered during a transaction go out after its commit. migrate() has
 * to create the tables before the other calls can work.
 */
#include "account_store.h"

#include "secrets.h"

#include <set>

namespace mps {
namespace {

constexpr std::int64_t signInLifetimeMs = 600'000;
// Sign-ins whose page is open and not yet answered, over all addresses.
constexpr std::int64_t maxWaitingSignIns = 5'000;
// Together with onlineWithinMs this sets how long a silent device still looks online. The stored
// time may lag its last request by up to 20 seconds, so it drops off 55 to 75 seconds after that
// request.
constexpr std::int64_t lastSeenStepMs = 20'000;
constexpr std::int64_t onlineWithinMs = 75'000;
constexpr std::int64_t keepCommandsMs = 7 * 86'400'000LL;
// Applies to phone_commands as well as phone_log.
constexpr std::int64_t keepPhoneLogMs = 3 * 86'400'000LL;
constexpr int pollPage = 500;
// The phone keeps only its newest few; a longer standing list is never sent whole.
constexpr int latestPage = 100;

std::string str(const std::optional<std::string>& v) { return v ? *v : std::string(); }

// Missing or malformed text becomes an empty object and does not throw. Valid JSON of another
// type, such as an array, comes back as it is, so a caller that needs an object must check.
Json parseStored(const std::optional<std::string>& text) {
  if (!text) return Json::object();
  auto value = Json::parse(*text, nullptr, false);
  return value.is_discarded() ? Json::object() : value;
}

}  // namespace

// What a transaction body works with: the leased connection and the wake-ups to deliver later. It
// lives only as long as the transact() call, so a body must not keep a reference to it.
struct AccountStore::Tx {
  SqlConnection& db;
  std::vector<std::pair<std::int64_t, std::string>> wakes;

  std::vector<SqlRow> q(std::string_view sql, const std::vector<SqlParam>& params = {}) { return db.query(sql, params); }
  // Noted both with the connection and in `wakes`. transact() reads the list only after a
  // successful commit, so a rolled-back change wakes nobody through it.
  void wake(std::int64_t account, const std::string& channel) {
    db.notifyOnCommit(account, channel);
    wakes.emplace_back(account, channel);
  }
  // Hands out `count` positions of the account; the row stays locked until commit, so positions
  // become visible in the order they were handed out.
  std::int64_t advance(std::int64_t account, std::int64_t count) {
    // Returns the last position handed out. With the counter at 10 and a count of 3 it returns 13,
    // and the caller owns 11, 12 and 13. A count of 0 returns the current value but still locks
    // the row.
    auto rows = q("UPDATE accounts SET counter = counter + ? WHERE id = ? RETURNING counter", {count, account});
    // Throwing rolls the transaction back, so no rows are written for an account that was deleted
    // meanwhile.
    if (rows.empty()) throw SqlError("the account is gone");
    return toInt(rows[0][0]);
  }
  // Reads without taking a position; an account that no longer exists counts as 0.
  std::int64_t head(std::int64_t account) {
    auto rows = q("SELECT counter FROM accounts WHERE id = ?", {account});
    return rows.empty() ? 0 : toInt(rows[0][0]);
  }
};

AccountStore::AccountStore(SqlBackend& backend, std::function<void(std::int64_t, const std::string&)> wake)
    : backend_(backend), wake_(std::move(wake)) {}

// Reuses the connection given back last, or opens a new one when none is idle. The pool therefore
// grows to the highest number in use at once. Each leased connection must return through
// giveBack().
std::unique_ptr<SqlConnection> AccountStore::lease() {
  {
    // The lock covers only the list and is released before connect(), so opening a connection does
    // not hold up other threads.
    std::lock_guard lock(mutex_);
    if (!idle_.empty()) {
      auto conn = std::move(idle_.back());
      idle_.pop_back();
      return conn;
    }
  }
  return backend_.connect();
}

void AccountStore::giveBack(std::unique_ptr<SqlConnection> conn) {
  std::lock_guard lock(mutex_);
  idle_.push_back(std::move(conn));
}

// Leases a connection, runs `body` between begin and commit, and passes its result through. An
// exception from the body or the commit rolls back and reaches the caller; nothing is retried. An
// early return inside a body is still a commit, so only a throw undoes earlier writes.
template <class F>
auto AccountStore::transact(TxKind kind, F&& body) {
  auto conn = lease();
  Tx tx{*conn, {}};
  try {
    conn->begin(kind);
    // A void result can't be held in a variable across the commit, hence two branches with the
    // same steps.
    if constexpr (std::is_void_v<decltype(body(tx))>) {
      body(tx);
      conn->commit();
      giveBack(std::move(conn));
      // By now the rows are committed and the connection is back in the pool, so a woken reader
      // finds the new data and can lease this connection.
      for (auto& [account, channel] : tx.wakes) wake_(account, channel);
    } else {
      auto result = body(tx);
      conn->commit();
      giveBack(std::move(conn));
      for (auto& [account, channel] : tx.wakes) wake_(account, channel);
      return result;
    }
  } catch (...) {
    conn->rollback();
    giveBack(std::move(conn));
    throw;
  }
}

// Can run at each start, since existing tables and indexes are left alone. For the same reason,
// adding a column to a statement here does not change a table that already exists.
void AccountStore::migrate() {
  // The backend supplies the definition of the self-numbering id column, which the accounts and
  // devices tables share.
  const std::string key = backend_.serialKey();
  transact(TxKind::write, [&](Tx& tx) {
    tx.q("CREATE TABLE IF NOT EXISTS accounts (id " + key +
         ", email TEXT NOT NULL UNIQUE, name TEXT NOT NULL, password TEXT NOT NULL,"
         " counter BIGINT NOT NULL DEFAULT 0, created BIGINT NOT NULL)");
    tx.q("CREATE TABLE IF NOT EXISTS devices (id " + key +
         ", account BIGINT NOT NULL, label TEXT NOT NULL, token TEXT NOT NULL UNIQUE,"
         " created BIGINT NOT NULL, last_seen BIGINT NOT NULL, hello TEXT)");
    tx.q("CREATE INDEX IF NOT EXISTS devices_account ON devices (account)");
    tx.q("CREATE TABLE IF NOT EXISTS signins (state TEXT PRIMARY KEY, device TEXT NOT NULL,"
         " account BIGINT, expires BIGINT NOT NULL, used INTEGER NOT NULL DEFAULT 0)");
    // One row per record, overwritten in place. A null `data` marks a deleted record, and `seq` is
    // the account position of its last accepted write.
    tx.q("CREATE TABLE IF NOT EXISTS records (account BIGINT NOT NULL, c TEXT NOT NULL, id TEXT NOT NULL,"
         " u BIGINT NOT NULL, data TEXT, seq BIGINT NOT NULL, device BIGINT NOT NULL, PRIMARY KEY (account, c, id))");
    tx.q("CREATE INDEX IF NOT EXISTS records_seq ON records (account, seq)");
    // The id comes from the account's counter, so it is unique only together with the account.
    tx.q("CREATE TABLE IF NOT EXISTS commands (account BIGINT NOT NULL, id BIGINT NOT NULL, to_device BIGINT NOT NULL,"
         " from_device BIGINT NOT NULL, from_name TEXT NOT NULL, action TEXT NOT NULL, at BIGINT NOT NULL,"
         " text TEXT NOT NULL, created BIGINT NOT NULL, status TEXT NOT NULL, result TEXT NOT NULL,"
         " PRIMARY KEY (account, id))");
    // The log keeps the order of events for clients that follow along; phone_current keeps just
    // the latest data per key for those starting fresh.
    tx.q("CREATE TABLE IF NOT EXISTS phone_log (account BIGINT NOT NULL, pos BIGINT NOT NULL, kind TEXT NOT NULL,"
         " key TEXT NOT NULL, data TEXT, created BIGINT NOT NULL, PRIMARY KEY (account, pos))");
    tx.q("CREATE TABLE IF NOT EXISTS phone_current (account BIGINT NOT NULL, key TEXT NOT NULL, data TEXT NOT NULL,"
         " pos BIGINT NOT NULL, PRIMARY KEY (account, key))");
    tx.q("CREATE TABLE IF NOT EXISTS phone_commands (account BIGINT NOT NULL, pos BIGINT NOT NULL, action TEXT NOT NULL,"
         " key TEXT NOT NULL, created BIGINT NOT NULL, PRIMARY KEY (account, pos))");
  });
}

std::int64_t AccountStore::addAccount(const std::string& email, const std::string& name, const std::string& passwordHash) {
  return transact(TxKind::write, [&](Tx& tx) {
    // Gives callers a distinct exception for the common case. The UNIQUE column remains the final
    // guard and would report a duplicate as a database error. The address is compared as passed
    // in, without normalising.
    if (!tx.q("SELECT id FROM accounts WHERE email = ?", {email}).empty()) throw AccountExists("an account with this e-mail address exists");
    std::int64_t created = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    auto rows = tx.q("INSERT INTO accounts (email, name, password, created) VALUES (?, ?, ?, ?) RETURNING id",
                     {email, name, passwordHash, created});
    return toInt(rows.at(0)[0]);
  });
}

// Returns the stored password hash; comparing it is up to the caller. No value means there is no
// such address.
std::optional<AccountStore::Login> AccountStore::findLogin(const std::string& email) {
  return transact(TxKind::read, [&](Tx& tx) -> std::optional<Login> {
    auto rows = tx.q("SELECT id, password FROM accounts WHERE email = ?", {email});
    if (rows.empty()) return std::nullopt;
    return Login{toInt(rows[0][0]), str(rows[0][1])};
  });
}

// Removes the account and its rows in one transaction, so a failure at any table leaves everything
// in place. A new table with an account column needs adding here, since no foreign key cascades
// the delete.
void AccountStore::deleteAccount(std::int64_t account) {
  transact(TxKind::write, [&](Tx& tx) {
    for (const char* table : {"devices", "records", "commands", "phone_log", "phone_current", "phone_commands"})
      tx.q(std::string("DELETE FROM ") + table + " WHERE account = ?", {account});
    // Matches only sign-ins this account approved; unanswered ones have a null account and are
    // cleared by beginSignIn().
    tx.q("DELETE FROM signins WHERE account = ?", {account});
    // migrate() does not create these three tables, yet they must exist: a failing statement would
    // undo the whole deletion.
    for (const char* table : {"google_links", "google_accounts", "google_feeds"})
      tx.q(std::string("DELETE FROM ") + table + " WHERE account = ?", {account});
    tx.q("DELETE FROM accounts WHERE id = ?", {account});
  });
}

bool AccountStore::beginSignIn(const std::string& stateHash, const std::string& deviceLabel, std::int64_t now) {
  return transact(TxKind::write, [&](Tx& tx) {
    // Rows outlive their expiry by a day, so that a late poll or approval is told the sign-in is
    // gone and not that it is unknown.
    tx.q("DELETE FROM signins WHERE expires < ?", {now - 86'400'000LL});
    auto waiting = tx.q("SELECT COUNT(*) FROM signins WHERE expires >= ? AND account IS NULL", {now});
    // Only unexpired, unapproved rows count towards the limit. Returning false still commits the
    // cleanup above.
    if (toInt(waiting.at(0)[0]) >= maxWaitingSignIns) return false;
    // Opening the same page again keeps the first row with its label and expiry, so reloading does
    // not extend the ten minutes. The call still returns true.
    tx.q("INSERT INTO signins (state, device, expires) VALUES (?, ?, ?) ON CONFLICT (state) DO NOTHING",
         {stateHash, deviceLabel, now + signInLifetimeMs});
    return true;
  });
}

Approval AccountStore::approveSignIn(const std::string& stateHash, std::int64_t account, std::int64_t now) {
  return transact(TxKind::write, [&](Tx& tx) {
    // One conditional write, so two approvals at once can't both win.
    if (!tx.q("UPDATE signins SET account = ? WHERE state = ? AND used = 0 AND account IS NULL AND expires >= ? RETURNING state",
              {account, stateHash, now})
             .empty())
      return Approval::approved;
    // The row exists but could not be approved: it is expired, used or already approved. A second
    // approval therefore gets `gone`, even from the same account.
    return tx.q("SELECT state FROM signins WHERE state = ?", {stateHash}).empty() ? Approval::unknown : Approval::gone;
  });
}

// Called repeatedly by the device until the sign-in is answered. The one poll that claims an
// approved row creates the device and receives its token; later polls get `gone`.
SignInPoll AccountStore::pollSignIn(const std::string& stateHash, std::int64_t now) {
  return transact(TxKind::write, [&](Tx& tx) {
    SignInPoll poll;
    // Claiming the approved sign-in is one conditional write: of polls that arrive together,
    // exactly one gets the row, on either database.
    auto claimed = tx.q("UPDATE signins SET used = 1 WHERE state = ? AND used = 0 AND account IS NOT NULL AND expires >= ?"
                        " RETURNING account, device",
                        {stateHash, now});
    if (claimed.empty()) {
      // A row that is neither expired nor used is still waiting for approval, so `kind` keeps its
      // default, as it does for an unknown state.
      auto rows = tx.q("SELECT expires, used FROM signins WHERE state = ?", {stateHash});
      // An unknown state is one whose page the browser hasn't opened yet.
      if (!rows.empty() && (toInt(rows[0][0]) < now || toInt(rows[0][1]) != 0)) poll.kind = SignInPoll::Kind::gone;
      return poll;
    }
    std::int64_t account = toInt(claimed[0][0]);
    auto who = tx.q("SELECT email, name FROM accounts WHERE id = ?", {account});
    // The approving account no longer exists. Returning commits the claim, so this sign-in stays
    // spent.
    if (who.empty()) {
      poll.kind = SignInPoll::Kind::gone;
      return poll;
    }
    // The plain token exists only in this reply. The table stores its digest, which is what
    // authenticate() looks up, so a lost token can't be read back.
    poll.token = randomToken();
    tx.q("INSERT INTO devices (account, label, token, created, last_seen) VALUES (?, ?, ?, ?, ?)",
         {account, str(claimed[0][1]), digest(poll.token), now, now});
    poll.kind = SignInPoll::Kind::done;
    poll.email = str(who[0][0]);
    poll.name = str(who[0][1]);
    return poll;
  });
}

// Expects the digest of the token, not the token itself. It runs without begin or commit, and no
// value means no device has that token, for instance after signOut().
std::optional<Caller> AccountStore::authenticate(const std::string& tokenHash, std::int64_t now) {
  auto conn = lease();
  std::optional<Caller> caller;
  try {
    auto rows = conn->query("SELECT id, account, last_seen FROM devices WHERE token = ?", {tokenHash});
    if (!rows.empty()) {
      // Caller takes the account first, while the row starts with the device id.
      caller = Caller{toInt(rows[0][1]), toInt(rows[0][0])};
      // Seen-times move in steps, so a busy device doesn't write on every request.
      if (toInt(rows[0][2]) < now - lastSeenStepMs)
        conn->query("UPDATE devices SET last_seen = ? WHERE id = ?", {now, caller->device});
    }
  } catch (...) {
    giveBack(std::move(conn));
    throw;
  }
  giveBack(std::move(conn));
  return caller;
}

// Deleting the device row is what ends the token. Commands still pending for the device go too, as
// nobody could fetch them any more; answered ones stay in the history until they age out.
void AccountStore::signOut(const Caller& caller) {
  transact(TxKind::write, [&](Tx& tx) {
    tx.q("DELETE FROM devices WHERE account = ? AND id = ?", {caller.account, caller.device});
    tx.q("DELETE FROM commands WHERE account = ? AND to_device = ? AND status = 'pending'", {caller.account, caller.device});
  });
}

// Device ids are sent as text, the same form remoteDevices() uses. If the account row is gone,
// `email` and `name` are simply absent.
Json AccountStore::me(const Caller& caller) {
  return transact(TxKind::read, [&](Tx& tx) {
    Json reply = Json::object();
    auto who = tx.q("SELECT email, name FROM accounts WHERE id = ?", {caller.account});
    if (!who.empty()) reply["email"] = str(who[0][0]), reply["name"] = str(who[0][1]);
    Json devices = Json::array();
    for (auto& row : tx.q("SELECT id, label, created, last_seen FROM devices WHERE account = ? ORDER BY id", {caller.account})) {
      std::int64_t id = toInt(row[0]);
      devices.push_back({{"id", std::to_string(id)}, {"device", str(row[1])}, {"created", toInt(row[2])},
                         {"last_seen", toInt(row[3])}, {"self", id == caller.device}});
    }
    reply["devices"] = std::move(devices);
    return reply;
  });
}

// Stores the caller's changes and returns what other devices wrote after `since`, in one
// transaction. The client passes the returned `seq` as its next `since` and calls again while
// `more` is true.
Json AccountStore::sync(const Caller& caller, std::int64_t since, const std::vector<SyncChange>& changes) {
  return transact(TxKind::write, [&](Tx& tx) {
    const auto n = std::int64_t(changes.size());
    // Reserves a position for each change up front. With the counter at 40 and three changes,
    // headNow is 43 and they get 41 to 43; a losing change leaves its number unused. Even an empty
    // push locks the account row, so syncs of one account take turns.
    const std::int64_t headNow = tx.advance(caller.account, n);
    std::int64_t seq = headNow - n;
    std::vector<std::pair<std::string, std::string>> losers;
    for (const auto& change : changes) {
      ++seq;
      auto existing = tx.q("SELECT u FROM records WHERE account = ? AND c = ? AND id = ?", {caller.account, change.c, change.id});
      // The newest update time wins; of two equal ones, the later push.
      if (!existing.empty() && toInt(existing[0][0]) > change.u) {
        losers.emplace_back(change.c, change.id);
        continue;
      }
      // A change without data is a deletion. It is kept as a row with null data, so that other
      // devices learn of it.
      SqlParam data = change.data ? SqlParam(*change.data) : SqlParam(nullptr);
      tx.q("INSERT INTO records (account, c, id, u, data, seq, device) VALUES (?, ?, ?, ?, ?, ?, ?)"
           " ON CONFLICT (account, c, id) DO UPDATE SET u = excluded.u, data = excluded.data,"
           " seq = excluded.seq, device = excluded.device",
           {caller.account, change.c, change.id, change.u, data, seq, caller.device});
    }

    auto toJson = [](const SqlRow& row) {
      Json change = {{"c", str(row[0])}, {"id", str(row[1])}, {"u", toInt(row[2])}};
      if (row[3]) change["data"] = parseStored(row[3]);
      else change["d"] = true;
      return change;
    };
    // Leaves out rows last written by the caller, which already has them. One row beyond the limit
    // is requested only to learn whether more remain.
    auto page = tx.q("SELECT c, id, u, data, seq FROM records WHERE account = ? AND seq > ? AND seq <= ? AND device <> ?"
                     " ORDER BY seq LIMIT ?",
                     {caller.account, since, headNow, caller.device, std::int64_t(maxSyncChanges + 1)});
    const bool more = page.size() > maxSyncChanges;
    if (more) page.resize(maxSyncChanges);
    Json out = Json::array();
    // Prevents a winning copy that is already in the page from being added a second time for a
    // lost push.
    std::set<std::pair<std::string, std::string>> sent;
    for (auto& row : page) {
      out.push_back(toJson(row));
      sent.emplace(str(row[0]), str(row[1]));
    }
    // A push that lost comes back with the copy that won, so the device takes it.
    for (auto& [c, id] : losers) {
      if (sent.count({c, id})) continue;
      // The page can lack the winner: it may be older than `since`, lie beyond the cut, or have
      // been written by this same device, which the page query skips.
      auto rows = tx.q("SELECT c, id, u, data FROM records WHERE account = ? AND c = ? AND id = ?", {caller.account, c, id});
      if (!rows.empty()) out.push_back(toJson(rows[0])), sent.emplace(c, id);
    }
    // When the page was cut, the client resumes from the last row in it. Otherwise it jumps to
    // headNow, past its own push and any unused numbers. Winners added for lost pushes don't
    // affect this value.
    std::int64_t replySeq = more ? toInt(page.back()[4]) : headNow;
    return Json{{"changes", std::move(out)}, {"seq", replySeq}, {"more", more}};
  });
}

// Stores the text unparsed. remoteDevices() and send() read it through parseStored(), so malformed
// text falls back to defaults there.
void AccountStore::hello(const Caller& caller, const std::string& announcement) {
  transact(TxKind::write, [&](Tx& tx) {
    tx.q("UPDATE devices SET hello = ? WHERE account = ? AND id = ?", {announcement, caller.account, caller.device});
  });
}

namespace {
// The indexes follow the column order in commandColumns, so the two must change together.
Json commandJson(const SqlRow& row) {
  return {{"id", toInt(row[0])},         {"to", str(row[1])},       {"from", str(row[2])},
          {"fromName", str(row[3])},     {"action", str(row[4])},   {"at", toInt(row[5])},
          {"text", str(row[6])},         {"created", toInt(row[7])}, {"status", str(row[8])},
          {"result", str(row[9])}};
}
// Stops before WHERE so that each caller can append its own filter, order and limit.
constexpr const char* commandColumns =
    "SELECT id, CAST(to_device AS TEXT), CAST(from_device AS TEXT), from_name, action, at, text, created, status, result"
    " FROM commands";
}  // namespace

Json AccountStore::remoteDevices(const Caller& caller, std::int64_t now) {
  return transact(TxKind::read, [&](Tx& tx) {
    Json devices = Json::array();
    for (auto& row : tx.q("SELECT id, label, last_seen, hello FROM devices WHERE account = ? ORDER BY id", {caller.account})) {
      std::int64_t id = toInt(row[0]), seen = toInt(row[2]);
      Json hello = parseStored(row[3]);
      // value() below works only on objects, and parseStored() may return any valid JSON.
      if (!hello.is_object()) hello = Json::object();
      // Fields missing from the announcement get defaults: the sign-in label as name, and `allow`
      // true unless it is exactly false. `online` includes the limit, so a device seen 75,000 ms
      // ago is online and one seen 75,001 ms ago is not.
      Json device = {{"id", std::to_string(id)},
                     {"name", hello.value("name", str(row[1]))},
                     {"platform", hello.value("platform", std::string())},
                     {"version", hello.value("version", std::string())},
                     {"can", hello.contains("can") && hello["can"].is_array() ? hello["can"] : Json::array()},
                     {"allow", !(hello.contains("allow") && hello["allow"] == false)},
                     {"online", now - seen <= onlineWithinMs},
                     {"self", id == caller.device},
                     {"lastSeen", seen},
                     {"state", hello.contains("state") && hello["state"].is_object() ? hello["state"] : Json::object()}};
      devices.push_back(std::move(device));
    }
    // The newest 30 commands of the whole account, newest first, whatever their sender, target or
    // status.
    Json recent = Json::array();
    for (auto& row : tx.q(std::string(commandColumns) + " WHERE account = ? ORDER BY id DESC LIMIT 30", {caller.account}))
      recent.push_back(commandJson(row));
    return Json{{"me", std::to_string(caller.device)}, {"devices", std::move(devices)}, {"recent", std::move(recent)}};
  });
}

std::optional<std::int64_t> AccountStore::send(const Caller& caller, std::int64_t to, const std::string& action,
                                               std::int64_t at, const std::string& text, std::int64_t now) {
  return transact(TxKind::write, [&](Tx& tx) -> std::optional<std::int64_t> {
    // The target must be a device of the same account. The check comes before advance(), so a
    // refused command uses up no position.
    if (tx.q("SELECT id FROM devices WHERE account = ? AND id = ?", {caller.account, to}).empty()) return std::nullopt;
    auto me = tx.q("SELECT label, hello FROM devices WHERE account = ? AND id = ?", {caller.account, caller.device});
    std::string fromName = me.empty() ? std::string() : str(me[0][0]);
    if (!me.empty()) {
      Json hello = parseStored(me[0][1]);
      // An announced name is preferred over the sign-in label. The result is copied into the
      // command, so later renaming or signing out does not alter it.
      if (hello.is_object() && hello.contains("name") && hello["name"].is_string()) fromName = hello["name"];
    }
    std::int64_t id = tx.advance(caller.account, 1);
    tx.q("INSERT INTO commands (account, id, to_device, from_device, from_name, action, at, text, created, status, result)"
         " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 'pending', '')",
         {caller.account, id, to, caller.device, fromName, action, at, text, now});
    // Old commands are cleared only when the account sends a new one. Status plays no part, so a
    // command still pending after seven days is dropped.
    tx.q("DELETE FROM commands WHERE account = ? AND created < ?", {caller.account, now - keepCommandsMs});
    // The wake names the account but not the target, so a woken device has to ask inbox() whether
    // anything is for it.
    tx.wake(caller.account, "inbox");
    return id;
  });
}

// Reading does not mark anything: a command stays pending until result() changes its status, and
// asking again with the same `since` returns it again. At most 500 come back, oldest first, so a
// client continues from the last id it received.
Json AccountStore::inbox(const Caller& caller, std::int64_t since) {
  return transact(TxKind::read, [&](Tx& tx) {
    Json commands = Json::array();
    for (auto& row : tx.q(std::string(commandColumns) +
                              " WHERE account = ? AND to_device = ? AND id > ? AND status = 'pending' ORDER BY id LIMIT ?",
                          {caller.account, caller.device, since, std::int64_t(pollPage)}))
      commands.push_back(commandJson(row));
    return commands;
  });
}

// Only the addressed device can answer, and false means it has no such command. The status is
// stored unchecked and may replace an earlier answer; inbox() stops listing the command once it is
// anything but 'pending'.
bool AccountStore::result(const Caller& caller, std::int64_t id, const std::string& status, const std::string& message) {
  return transact(TxKind::write, [&](Tx& tx) {
    return !tx.q("UPDATE commands SET status = ?, result = ? WHERE account = ? AND id = ? AND to_device = ? RETURNING id",
                 {status, message, caller.account, id, caller.device})
                .empty();
  });
}

void AccountStore::phoneNotify(const Caller& caller, const std::string& key, const std::string& data, std::int64_t now) {
  transact(TxKind::write, [&](Tx& tx) {
    // The same position goes into both tables, which puts the log and the current list in one
    // order.
    std::int64_t pos = tx.advance(caller.account, 1);
    tx.q("INSERT INTO phone_log (account, pos, kind, key, data, created) VALUES (?, ?, 'notify', ?, ?, ?)",
         {caller.account, pos, key, data, now});
    // Updating a known key also moves it to the newest place, which counts when phoneFeed() picks
    // the latest entries.
    tx.q("INSERT INTO phone_current (account, key, data, pos) VALUES (?, ?, ?, ?)"
         " ON CONFLICT (account, key) DO UPDATE SET data = excluded.data, pos = excluded.pos",
         {caller.account, key, data, pos});
    // Only the log ages out. The entry in phone_current stays until phoneRemove() deletes it.
    tx.q("DELETE FROM phone_log WHERE account = ? AND created < ?", {caller.account, now - keepPhoneLogMs});
    tx.wake(caller.account, "feed");
  });
}

// Logs the removal even when the key isn't current, so clients following the log must accept a
// removal for a key they don't hold.
void AccountStore::phoneRemove(const Caller& caller, const std::string& key, std::int64_t now) {
  transact(TxKind::write, [&](Tx& tx) {
    std::int64_t pos = tx.advance(caller.account, 1);
    tx.q("INSERT INTO phone_log (account, pos, kind, key, created) VALUES (?, ?, 'remove', ?, ?)", {caller.account, pos, key, now});
    tx.q("DELETE FROM phone_current WHERE account = ? AND key = ?", {caller.account, key});
    tx.wake(caller.account, "feed");
  });
}

// Has two modes: `latest` returns the current notifications for a fresh start and ignores `since`,
// while the other replays logged events after it. The returned `last` is the `since` for the next
// call in either mode.
Json AccountStore::phoneFeed(const Caller& caller, std::int64_t since, bool latest) {
  return transact(TxKind::read, [&](Tx& tx) {
    // Read before the rows, so anything committed in between is at worst delivered again by a
    // later call, not skipped.
    const std::int64_t head = tx.head(caller.account);
    Json items = Json::array();
    if (latest) {
      // The inner query picks the newest 100; the outer one puts them back in oldest-first order,
      // matching the log.
      for (auto& row : tx.q("SELECT key, data FROM (SELECT key, data, pos FROM phone_current WHERE account = ?"
                            " ORDER BY pos DESC LIMIT ?) AS newest ORDER BY pos",
                            {caller.account, std::int64_t(latestPage)}))
        items.push_back({{"kind", "notify"}, {"key", str(row[0])}, {"data", parseStored(row[1])}});
      return Json{{"items", std::move(items)}, {"last", head}};
    }
    auto rows = tx.q("SELECT pos, kind, key, data FROM phone_log WHERE account = ? AND pos > ? AND pos <= ? ORDER BY pos LIMIT ?",
                     {caller.account, since, head, std::int64_t(pollPage)});
    for (auto& row : rows) {
      if (str(row[1]) == "remove") items.push_back({{"kind", "remove"}, {"key", str(row[2])}});
      else items.push_back({{"kind", "notify"}, {"key", str(row[2])}, {"data", parseStored(row[3])}});
    }
    // A full page may have more behind it, so the client resumes at its last row: 500 rows ending
    // at 640 give 640 even with the head at 900. A shorter page jumps to the head, past positions
    // used by records and commands: since 120, last row 140 and head 150 give 150. max() keeps
    // `last` from falling below `since`.
    std::int64_t last = rows.size() == std::size_t(pollPage) ? toInt(rows.back()[0]) : std::max(head, since);
    return Json{{"items", std::move(items)}, {"last", last}};
  });
}

// Queues an action for the phone. Nothing marks it as done: the reader's `since` is the only
// progress kept, and rows leave through the three-day cleanup on a later call.
void AccountStore::phoneCommand(const Caller& caller, const std::string& action, const std::string& key, std::int64_t now) {
  transact(TxKind::write, [&](Tx& tx) {
    std::int64_t pos = tx.advance(caller.account, 1);
    tx.q("INSERT INTO phone_commands (account, pos, action, key, created) VALUES (?, ?, ?, ?, ?)",
         {caller.account, pos, action, key, now});
    tx.q("DELETE FROM phone_commands WHERE account = ? AND created < ?", {caller.account, now - keepPhoneLogMs});
    tx.wake(caller.account, "phone");
  });
}

Json AccountStore::phoneCommands(const Caller& caller, std::int64_t since) {
  return transact(TxKind::read, [&](Tx& tx) {
    const std::int64_t head = tx.head(caller.account);
    // The upper bound keeps the rows in step with `last`. A command committed after the head was
    // read would otherwise be returned now and again on the next poll.
    auto rows = tx.q("SELECT pos, action, key, created FROM phone_commands WHERE account = ? AND pos > ? AND pos <= ?"
                     " ORDER BY pos LIMIT ?",
                     {caller.account, since, head, std::int64_t(pollPage)});
    Json commands = Json::array();
    for (auto& row : rows)
      commands.push_back({{"id", toInt(row[0])}, {"action", str(row[1])}, {"key", str(row[2])}, {"created", toInt(row[3])}});
    // Same rule as in phoneFeed(): the last row's position after a full page, otherwise the head,
    // so an idle client's position still moves forward.
    std::int64_t last = rows.size() == std::size_t(pollPage) ? toInt(rows.back()[0]) : std::max(head, since);
    return Json{{"commands", std::move(commands)}, {"last", last}};
  });
}

}  // namespace mps
