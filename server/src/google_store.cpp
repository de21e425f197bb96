/*
 * Keeps pending links, Google accounts and published feeds in three SQL tables. Each public method
 * goes through transact, directly or by way of run, so its statements commit together or not at
 * all. Connections wait in a pool between calls; the mutex guards that pool alone and isn't held
 * while SQL runs. migrate has to come first, as it creates the tables. A link passes through
 * addLink, openLink and claimLink in that order, each step checked by the WHERE clause of its
 * UPDATE.
 */
#include "google_store.h"

namespace mps {
namespace {

std::string googleText(const std::optional<std::string>& v) { return v ? *v : std::string(); }

// Reads columns by position, so the order here, in feedColumns and in PublishedFeed must change
// together.
PublishedFeed feedOf(const SqlRow& row) {
  return {toInt(row[0]), toInt(row[1]), toInt(row[2]), googleText(row[3]), googleText(row[4]), googleText(row[5])};
}

constexpr const char* feedColumns = "SELECT id, account, google, calendar, name, secret FROM google_feeds";

}  // namespace

GoogleStore::GoogleStore(SqlBackend& backend) : backend_(backend) {}

// Runs `body` in one write transaction and gives back its result. The connection comes from the
// pool or is opened new, so the pool grows to the highest number of calls that ran at once. A body
// must work through the connection it is given: calling run() inside it would start a second
// transaction, outside this one's commit and rollback.
template <class F>
auto GoogleStore::transact(F&& body) {
  std::unique_ptr<SqlConnection> conn;
  {
    std::lock_guard lock(mutex_);
    if (!idle_.empty()) conn = std::move(idle_.back()), idle_.pop_back();
  }
  if (!conn) conn = backend_.connect();
  auto giveBack = [this, &conn] {
    std::lock_guard lock(mutex_);
    idle_.push_back(std::move(conn));
  };
  try {
    conn->begin(TxKind::write);
    // A void result can't be held in a variable, so that case needs its own branch.
    if constexpr (std::is_void_v<decltype(body(*conn))>) {
      body(*conn);
      conn->commit();
      giveBack();
    } else {
      auto result = body(*conn);
      conn->commit();
      // Only after the commit may another thread take the connection; earlier it would find a
      // transaction still open.
      giveBack();
      return result;
    }
  } catch (...) {
    // A throw from begin, the body or commit ends here. The connection is rolled back before it
    // returns to the pool, and the caller gets the original exception.
    conn->rollback();
    giveBack();
    throw;
  }
}

std::vector<SqlRow> GoogleStore::run(std::string_view sql, const std::vector<SqlParam>& params) {
  return transact([&](SqlConnection& db) { return db.query(sql, params); });
}

void GoogleStore::migrate() {
  const std::string key = backend_.serialKey();
  transact([&](SqlConnection& db) {
    // `verifier` stays NULL until openLink fills it, which is how claimLink tells an opened link
    // from one merely added.
    db.query("CREATE TABLE IF NOT EXISTS google_links (state TEXT PRIMARY KEY, account BIGINT NOT NULL,"
             " verifier TEXT, expires BIGINT NOT NULL, used INTEGER NOT NULL DEFAULT 0)");
    db.query("CREATE TABLE IF NOT EXISTS google_accounts (id " + key +
             ", account BIGINT NOT NULL, subject TEXT NOT NULL, email TEXT NOT NULL, refresh TEXT NOT NULL,"
             " can_edit INTEGER NOT NULL, error TEXT, created BIGINT NOT NULL, UNIQUE (account, subject))");
    // UNIQUE (google, calendar) is the conflict target publish relies on; without it the ON
    // CONFLICT clause has nothing to match.
    db.query("CREATE TABLE IF NOT EXISTS google_feeds (id " + key +
             ", account BIGINT NOT NULL, google BIGINT NOT NULL, calendar TEXT NOT NULL, name TEXT NOT NULL,"
             " secret TEXT NOT NULL, lookup TEXT NOT NULL UNIQUE, UNIQUE (google, calendar))");
  });
}

void GoogleStore::addLink(const std::string& stateHash, std::int64_t account, std::int64_t expires) {
  transact([&](SqlConnection& db) {
    // Old links are cleared relative to the new link's expiry, not to the current time. With
    // `expires` 1,000,000,000 the cutoff is 827,200,000, and a link expiring exactly then stays.
    db.query("DELETE FROM google_links WHERE expires < ?", {expires - 2 * 86'400'000LL});
    db.query("INSERT INTO google_links (state, account, expires) VALUES (?, ?, ?)", {stateHash, account, expires});
  });
}

// RETURNING yields a row only if the update matched, so an empty result means no open link.
// Opening again before the claim replaces the verifier.
bool GoogleStore::openLink(const std::string& stateHash, const std::string& sealedVerifier, std::int64_t now) {
  return !run("UPDATE google_links SET verifier = ? WHERE state = ? AND used = 0 AND expires >= ? RETURNING state",
              {sealedVerifier, stateHash, now})
              .empty();
}

std::optional<ClaimedLink> GoogleStore::claimLink(const std::string& stateHash, std::int64_t now) {
  // Check and mark are one statement, so of two claims for the same state just one gets the row;
  // the other finds `used` already 1. A link never opened can't be claimed.
  auto rows = run("UPDATE google_links SET used = 1 WHERE state = ? AND used = 0 AND expires >= ? AND verifier IS NOT NULL"
                  " RETURNING account, verifier",
                  {stateHash, now});
  if (rows.empty()) return std::nullopt;
  return ClaimedLink{toInt(rows[0][0]), googleText(rows[0][1])};
}

std::int64_t GoogleStore::saveGrant(std::int64_t account, const std::string& subject, const std::string& email,
                                    const std::string& sealedRefresh, bool canEdit, std::int64_t now) {
  // Linking again updates the row in place, so the id that feeds refer to stays the same,
  // `created` keeps its first value and an earlier error is cleared. DO UPDATE also makes
  // RETURNING give a row on a conflict.
  auto rows = run("INSERT INTO google_accounts (account, subject, email, refresh, can_edit, created) VALUES (?, ?, ?, ?, ?, ?)"
                  " ON CONFLICT (account, subject) DO UPDATE SET email = excluded.email, refresh = excluded.refresh,"
                  " can_edit = excluded.can_edit, error = NULL RETURNING id",
                  {account, subject, email, sealedRefresh, std::int64_t(canEdit ? 1 : 0), now});
  return toInt(rows.at(0)[0]);
}

std::vector<LinkedGoogle> GoogleStore::accounts(std::int64_t account) {
  std::vector<LinkedGoogle> out;
  for (auto& row : run("SELECT id, email, refresh, can_edit, error FROM google_accounts WHERE account = ? ORDER BY id", {account}))
    out.push_back({toInt(row[0]), googleText(row[1]), googleText(row[2]), toInt(row[3]) != 0, googleText(row[4])});
  return out;
}

// Matching on both columns means an id that belongs to another account gives none.
std::optional<LinkedGoogle> GoogleStore::find(std::int64_t account, std::int64_t google) {
  auto rows = run("SELECT id, email, refresh, can_edit, error FROM google_accounts WHERE account = ? AND id = ?", {account, google});
  if (rows.empty()) return std::nullopt;
  auto& row = rows[0];
  return LinkedGoogle{toInt(row[0]), googleText(row[1]), googleText(row[2]), toInt(row[3]) != 0, googleText(row[4])};
}

// Matches by the Google account's id alone. An empty text reads back as no error, and so does the
// NULL that saveGrant writes.
void GoogleStore::setError(std::int64_t google, const std::string& error) {
  run("UPDATE google_accounts SET error = ? WHERE id = ?", {error, google});
}

std::optional<std::string> GoogleStore::remove(std::int64_t account, std::int64_t google) {
  return transact([&](SqlConnection& db) -> std::optional<std::string> {
    auto rows = db.query("DELETE FROM google_accounts WHERE account = ? AND id = ? RETURNING refresh", {account, google});
    // When the id isn't this account's, nothing was deleted and the feeds are left alone too.
    if (rows.empty()) return std::nullopt;
    db.query("DELETE FROM google_feeds WHERE account = ? AND google = ?", {account, google});
    return googleText(rows[0][0]);
  });
}

void GoogleStore::removeAll(std::int64_t account) {
  transact([&](SqlConnection& db) {
    // Table names can't be bound as parameters, so they are joined into the text from this fixed
    // list. Each of these tables has an `account` column.
    for (const char* table : {"google_links", "google_accounts", "google_feeds"})
      db.query(std::string("DELETE FROM ") + table + " WHERE account = ?", {account});
  });
}

std::vector<PublishedFeed> GoogleStore::feeds(std::int64_t account) {
  std::vector<PublishedFeed> out;
  // No order is asked for, unlike in accounts(), so callers can't count on one.
  for (auto& row : run(std::string(feedColumns) + " WHERE account = ?", {account})) out.push_back(feedOf(row));
  return out;
}

std::optional<PublishedFeed> GoogleStore::feedFor(std::int64_t google, const std::string& calendar) {
  auto rows = run(std::string(feedColumns) + " WHERE google = ? AND calendar = ?", {google, calendar});
  if (rows.empty()) return std::nullopt;
  return feedOf(rows[0]);
}

std::optional<PublishedFeed> GoogleStore::feedByLookup(const std::string& lookupDigest) {
  auto rows = run(std::string(feedColumns) + " WHERE lookup = ?", {lookupDigest});
  if (rows.empty()) return std::nullopt;
  return feedOf(rows[0]);
}

PublishedFeed GoogleStore::publish(std::int64_t account, std::int64_t google, const std::string& calendar,
                                   const std::string& name, const std::string& sealedSecret, const std::string& lookupDigest) {
  return transact([&](SqlConnection& db) {
    // Two devices adding the same calendar at once get the one feed.
    db.query("INSERT INTO google_feeds (account, google, calendar, name, secret, lookup) VALUES (?, ?, ?, ?, ?, ?)"
             " ON CONFLICT (google, calendar) DO NOTHING",
             {account, google, calendar, name, sealedSecret, lookupDigest});
    // Read back rather than built from the arguments: if the feed existed already, its row holds
    // the earlier name, secret and lookup. Callers must go on with the returned secret, not the
    // one they passed.
    return feedOf(db.query(std::string(feedColumns) + " WHERE google = ? AND calendar = ?", {google, calendar}).at(0));
  });
}

}  // namespace mps
