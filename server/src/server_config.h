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

  // The Google calendar bridge; unconfigured (no client id) it stays off.
  std::string googleClientId;
  std::string googleClientSecretFile;  // the client secret alone, in a file of its own
  std::string publicAddress;           // how browsers and devices reach this server, no trailing "/";
                                       // on loopback, by default the address it listens on
  std::string googleAccounts = "https://accounts.google.com";
  std::string googleOauth = "https://oauth2.googleapis.com";
  std::string googleApi = "https://www.googleapis.com";

  bool googleConfigured() const { return !googleClientId.empty(); }
  std::string host() const;
  unsigned short port() const;
};

// True for 127.0.0.0/8, ::1 and "localhost".
bool isLoopbackHost(const std::string& host);

// Reads flags ("--name value") of `args`, after the data folder's file; throws with a sentence on a bad value.
// Arguments that are no setting stay in `rest`.
ServerConfig readConfig(const std::vector<std::string>& args, std::vector<std::string>& rest);

}  // namespace mps
