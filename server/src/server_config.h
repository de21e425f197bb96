#pragma once
// The server's settings: the file "server.conf" in the data folder, with flags over it.

#include <filesystem>
#include <string>
#include <vector>

namespace mps {

struct ServerConfig {
  std::filesystem::path dataDir = "mirelpindle-data";
  std::string listen = "127.0.0.1:47830";
  std::string database = "sqlite";  // or a postgresql:// address
  std::string tlsCert, tlsKey;
  std::string trustedProxy;          // the one address whose X-Forwarded-For is believed
  int threads = 4;
  int dbThreads = 4;
  int requestsPerMinute = 1200;      // per account
  int signInTries = 10;              // per account and per address, every 15 minutes
  int heldPolls = 16;                // per account
  int connectionsPerAddress = 128;   // open at once; not for the trusted proxy

  std::string host() const;
  unsigned short port() const;
};

// Reads flags ("--name value") of `args`, after the data folder's file; throws with a sentence on a bad value.
// Arguments that are no setting stay in `rest`.
ServerConfig readConfig(const std::vector<std::string>& args, std::vector<std::string>& rest);

}  // namespace mps
