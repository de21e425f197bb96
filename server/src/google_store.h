#pragma once
// What the Google calendar bridge keeps: linked Google accounts (their refresh tokens sealed),
// pending links, and published feeds (their secrets sealed, found by digest). Every call is
// blocking and scoped by the account server's account.

#include "sql.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace mps {

struct LinkedGoogle {
  std::int64_t id = 0;
  std::string email;
  std::string sealedRefresh;
  bool canEdit = false;
  std::string error;  // empty when none
};

struct PublishedFeed {
  std::int64_t id = 0;
  std::int64_t account = 0;
  std::int64_t google = 0;
  std::string calendar, name, sealedSecret;
};

struct ClaimedLink {
  std::int64_t account = 0;
  std::string sealedVerifier;
};

class GoogleStore {
public:
  explicit GoogleStore(SqlBackend& backend);
  void migrate();

  void addLink(const std::string& stateHash, std::int64_t account, std::int64_t expires);
  // Keeps the verifier of a link that is still open; false when the link is unknown, used or expired.
  bool openLink(const std::string& stateHash, const std::string& sealedVerifier, std::int64_t now);
  // Uses the link up, once.
  std::optional<ClaimedLink> claimLink(const std::string& stateHash, std::int64_t now);

  // The same Google account linked again replaces its grant; gives its id.
  std::int64_t saveGrant(std::int64_t account, const std::string& subject, const std::string& email,
                         const std::string& sealedRefresh, bool canEdit, std::int64_t now);
  std::vector<LinkedGoogle> accounts(std::int64_t account);
  std::optional<LinkedGoogle> find(std::int64_t account, std::int64_t google);
  void setError(std::int64_t google, const std::string& error);
  // Removes the Google account and its feeds; gives the sealed refresh token it had.
  std::optional<std::string> remove(std::int64_t account, std::int64_t google);
  void removeAll(std::int64_t account);

  std::vector<PublishedFeed> feeds(std::int64_t account);
  std::optional<PublishedFeed> feedFor(std::int64_t google, const std::string& calendar);
  std::optional<PublishedFeed> feedByLookup(const std::string& lookupDigest);
  PublishedFeed publish(std::int64_t account, std::int64_t google, const std::string& calendar, const std::string& name,
                        const std::string& sealedSecret, const std::string& lookupDigest);

private:
  std::vector<SqlRow> run(std::string_view sql, const std::vector<SqlParam>& params = {});
  template <class F>
  auto transact(F&& body);

  SqlBackend& backend_;
  std::mutex mutex_;
  std::vector<std::unique_ptr<SqlConnection>> idle_;
};

}  // namespace mps
