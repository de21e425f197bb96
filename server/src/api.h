#pragma once
// The account server's requests: routing, the token check, limits, and the long polls.

#include "account_store.h"
#include "google_bridge.h"
#include "http_types.h"
#include "password_checks.h"
#include "rate_limiter.h"
#include "server_config.h"
#include "wake_hub.h"

#include <boost/asio.hpp>

namespace mps {

class Api {
public:
  // `bridge` is none when Google calendars are not configured.
  Api(AccountStore& store, WakeHub& hub, asio::thread_pool& pool, const ServerConfig& config, GoogleBridge* bridge = nullptr);

  // The largest body the route takes, known from the header alone.
  std::size_t bodyLimit(http::verb method, std::string_view target) const;
  asio::awaitable<Response> handle(Request request, std::string peer);

private:
  struct Call;
  asio::awaitable<Response> route(Call& call);
  asio::awaitable<std::optional<Caller>> authenticate(Call& call);

  asio::awaitable<Response> startPage(Call& call);
  asio::awaitable<Response> startSubmit(Call& call);
  asio::awaitable<Response> poll(Call& call);
  asio::awaitable<Response> sync(Call& call, const Caller& caller);
  asio::awaitable<Response> send(Call& call, const Caller& caller);
  asio::awaitable<Response> result(Call& call, const Caller& caller);
  asio::awaitable<Response> hello(Call& call, const Caller& caller);
  asio::awaitable<Response> phoneNotify(Call& call, const Caller& caller);
  asio::awaitable<Response> phoneRemove(Call& call, const Caller& caller);
  asio::awaitable<Response> phoneCommand(Call& call, const Caller& caller);
  // Asks `fetch` until its `list` has something or the wait is over.
  // Coroutine parameters are references only: GCC 12 mishandles by-value ones and lambda temporaries.
  asio::awaitable<Response> longPoll(Call& call, const Caller& caller, const char* channel,
                                     const std::function<Json()>& fetch, const char* list);

  AccountStore& store_;
  WakeHub& hub_;
  asio::thread_pool& pool_;
  const ServerConfig& config_;
  GoogleBridge* bridge_;
  RateLimiter perAccount_;
  RateLimiter perAddress_;
  RateLimiter signInByAccount_;
  RateLimiter signInByAddress_;
  RateLimiter startsByAddress_;  // sign-in pages opened, each a row kept for a while
  PasswordChecks checks_;
};

Response jsonResponse(http::status status, const Json& body);

}  // namespace mps
