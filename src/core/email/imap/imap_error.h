#pragma once

#include <stdexcept>
#include <string>

namespace mp {

// A failed IMAP exchange. The message is a plain sentence that never holds the
// password; `network` marks failures of the connection itself (socket, TLS, time-outs).
class ImapError : public std::runtime_error {
 public:
  ImapError(const std::string& sentence, bool network = false) : std::runtime_error(sentence), _network(network) {}
  bool network() const { return _network; }

 private:
  bool _network;
};

}  // namespace mp
