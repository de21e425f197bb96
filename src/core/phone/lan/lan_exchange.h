#pragma once

#include "core/json/json.h"

#include <string>

namespace mp {

// A request that passed the checks needing no state (sender, method, length,
// body, JSON), as the I/O thread hands it to the UI thread.
struct LanRequest {
  std::string method;         // "GET" or "POST"
  std::string path;           // without the query
  std::string authorization;  // the "authorization" header, empty when missing
  Json body;                  // the JSON object of a POST; null for GET "/mp/hello"
};

// One reply: a status and a JSON object.
struct LanReply {
  int status = 200;
  Json body;
};

// {"error": message} with that status.
LanReply errorReply(int status, const char* message);

}  // namespace mp
