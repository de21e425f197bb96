#pragma once
// Calls out to another web service (Google) from a request's coroutine: one request per
// connection, within a deadline and a cap on the answer's size.

#include "http_types.h"

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>

#include <chrono>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace mps {

namespace asio = boost::asio;

struct WebRequest {
  http::verb method = http::verb::get;
  std::string url;  // http:// or https://, with its query
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
};

struct WebReply {
  int status = 0;
  std::string body;
};

// No answer: the service is unreachable, too slow, or its answer too large or malformed.
struct WebUnreachable : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A client context that checks certificates against the system's authorities.
asio::ssl::context makeClientTls();

asio::awaitable<WebReply> webFetch(const WebRequest& request, asio::ssl::context& tls,
                                   std::chrono::steady_clock::time_point deadline, std::size_t maxBody);

// "name=value&…" with both percent-encoded.
std::string formEncode(const std::vector<std::pair<std::string, std::string>>& pairs);
std::string percentEncode(std::string_view text);

}  // namespace mps
