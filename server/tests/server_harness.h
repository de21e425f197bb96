#pragma once
// Starts the real account server (and, where it can, a private PostgreSQL) and talks to it.

#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <utility>
#include <string>
#include <vector>

namespace mpt {

using Json = nlohmann::json;

struct Reply {
  int status = 0;
  std::string body;
  std::map<std::string, std::string> headers;
  Json json() const { return Json::parse(body, nullptr, false); }
};

class TempDir {
public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }

private:
  std::filesystem::path path_;
};

// A private PostgreSQL cluster for the test run; unavailable (with a reason) where it can't start.
class Postgres {
public:
  static Postgres& shared();
  bool available() const { return !url_.empty(); }
  const std::string& reason() const { return reason_; }
  // A fresh, empty database of the cluster.
  std::string newDatabase();
  ~Postgres();

private:
  Postgres();
  std::filesystem::path dir_;
  std::string url_, reason_, ctl_;
  int port_ = 0;
  int databases_ = 0;
};

// "sqlite", or for "postgres" a fresh database of the private cluster; empty when the cluster can't start.
std::string databaseFor(const std::string& kind);

class ServerProcess {
public:
  // `database` is "sqlite" or a postgresql:// address; `extra` are further flags.
  ServerProcess(const std::filesystem::path& dataDir, const std::string& database, std::vector<std::string> extra = {});
  ~ServerProcess();
  int port() const { return port_; }
  int pid() const { return pid_; }
  bool tls() const { return tls_; }
  // SIGTERM; gives the exit status.
  int terminate();

private:
  int pid_ = -1;
  int port_ = 0;
  bool tls_ = false;
};

int addAccount(const std::filesystem::path& dataDir, const std::string& database, const std::string& email,
               const std::string& name, const std::string& password);

class Client {
public:
  explicit Client(int port, bool tls = false) : port_(port), tls_(tls) {}
  Reply request(const std::string& method, const std::string& target, const std::string& body = "",
                const std::string& token = "", const std::string& contentType = "application/json") const;
  Reply get(const std::string& target, const std::string& token) const { return request("GET", target, "", token); }
  Reply post(const std::string& target, const Json& body, const std::string& token) const {
    return request("POST", target, body.dump(), token);
  }
  // Signs in through the start page and the poll, as a browser and the program would.
  std::string signIn(const std::string& email, const std::string& password, const std::string& label) const;

private:
  int port_;
  bool tls_;
};

// Sends raw bytes and reads what comes back until the server closes or a second passes.
std::string rawExchange(int port, const std::string& bytes);

// One whole HTTP/1.1 request that asks the server to close the connection after answering.
std::string rawRequest(const std::string& method, const std::string& target, const std::string& body = "",
                       const std::string& token = "", const std::string& contentType = "application/json");
// The status and body of a raw answer; status 0 when there is none.
Reply parseRaw(const std::string& raw);

// Sends every request on a connection of its own, all at once, and reads each answer until the
// server closes that connection or `deadline` passes.
std::vector<Reply> concurrentRequests(int port, const std::vector<std::string>& requests,
                                      std::chrono::milliseconds deadline = std::chrono::seconds(120));

// A connection from a chosen loopback address (127.x.y.z) that sends `bytes` and stays open
// until destroyed; not connected (fd -1) when the server refused it.
class HeldConnection {
public:
  HeldConnection(int port, const std::string& from, const std::string& bytes);
  ~HeldConnection();
  HeldConnection(HeldConnection&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  HeldConnection& operator=(HeldConnection&&) = delete;
  int fd() const { return fd_; }
  // True when the server has closed its side (read gives end of file or a reset).
  bool closedByServer() const;

private:
  int fd_ = -1;
};

}  // namespace mpt
