#pragma once

#include <stdexcept>
#include <string>

namespace mp {

// A request that got no usable answer. The message is a plain sentence for the
// user and never holds the address: addresses may carry secrets (calendar feed
// tokens) and the texts end up stored and synced.
class HttpError : public std::runtime_error {
 public:
  enum class Kind {
    refusedAddress,  // not http/https, or a credential over plain http
    refusedRedirect,  // to a less safe or unknown scheme, or too many
    timedOut,         // the whole answer took longer than the deadline
    stalled,          // nothing arrived for longer than the inactivity limit
    tooLarge,         // the body passed the cap
    network,          // connection, name lookup, TLS, proxy
    file,             // the body could not be written to its file
    cancelled,        // the caller's progress callback stopped it
  };

  HttpError(Kind kind, const std::string& sentence) : std::runtime_error(sentence), _kind(kind) {}
  Kind kind() const { return _kind; }

 private:
  Kind _kind;
};

}  // namespace mp
