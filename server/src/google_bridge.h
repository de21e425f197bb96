#pragma once
// The Google calendar bridge: links Google accounts (OAuth with PKCE), lists their calendars,
// publishes chosen calendars as iCalendar feeds and writes events back. Tokens and feed
// secrets never leave the server in a reply or a log.

#include "google_store.h"
#include "http_types.h"
#include "secret_vault.h"
#include "server_config.h"
#include "web_fetch.h"

#include <nlohmann/json.hpp>

#include <boost/asio.hpp>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace mps {

struct BridgeCall {
  http::verb method = http::verb::get;
  std::string path;
  std::map<std::string, std::string> query;
  std::string body;
  std::int64_t now = 0;
};

class GoogleBridge {
public:
  GoogleBridge(GoogleStore& store, asio::thread_pool& pool, const ServerConfig& config);

  // The requests a browser or a calendar program makes without a token.
  static bool isOpenPath(const std::string& path);
  asio::awaitable<Response> open(const BridgeCall& call);
  // The requests of a signed-in device, scoped by its account.
  asio::awaitable<Response> handle(const BridgeCall& call, const std::int64_t& account);
  // Revokes every grant of the account at Google and forgets its Google accounts and feeds.
  asio::awaitable<void> forgetAccount(const std::int64_t& account);

private:
  struct Access {
    std::string token;
    std::chrono::steady_clock::time_point until;
  };
  struct CachedFeed {
    std::int64_t feed = 0;
    std::shared_ptr<const std::string> text;
    std::chrono::steady_clock::time_point at;
  };

  asio::awaitable<Response> link(const BridgeCall& call);
  asio::awaitable<Response> callback(const BridgeCall& call);
  asio::awaitable<Response> feedText(const BridgeCall& call);
  asio::awaitable<Response> calendars(const BridgeCall& call, const std::int64_t& account);
  asio::awaitable<Response> publish(const BridgeCall& call, const std::int64_t& account);
  asio::awaitable<Response> disconnect(const BridgeCall& call, const std::int64_t& account);
  asio::awaitable<Response> saveEvent(const BridgeCall& call, const std::int64_t& account);
  asio::awaitable<Response> deleteEvent(const BridgeCall& call, const std::int64_t& account);

  // The published feed a lookup digest names and its linked Google account, read on the pool;
  // with an owner, only a feed of that account (another's gives neither).
  using LinkedFeed = std::pair<std::optional<PublishedFeed>, std::optional<LinkedGoogle>>;
  asio::awaitable<LinkedFeed> linkedFeed(std::string lookup, std::optional<std::int64_t> owner);

  // An access token, refreshed when none is held; throws GrantRevoked when Google refuses the grant.
  asio::awaitable<std::string> accessToken(const LinkedGoogle& google, const std::chrono::steady_clock::time_point& deadline);
  // A Calendar API call with the account's access token, refreshed once when Google refuses it.
  asio::awaitable<WebReply> calendarCall(const LinkedGoogle& google, const WebRequest& request,
                                         const std::chrono::steady_clock::time_point& deadline, const std::size_t& cap);
  asio::awaitable<void> revoke(const std::string& sealedRefresh);
  std::string feedAddress(const PublishedFeed& feed) const;
  void dropAccess(std::int64_t google);
  void dropFeed(std::int64_t feed);

  GoogleStore& store_;
  asio::thread_pool& pool_;
  const ServerConfig& config_;
  SecretVault vault_;
  std::string clientSecret_;
  asio::ssl::context tls_;
  std::mutex mutex_;
  std::map<std::int64_t, Access> access_;
  std::map<std::string, CachedFeed> feeds_;  // by the digest of the feed's secret
};

}  // namespace mps
