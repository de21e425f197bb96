// mirelpindle-server: the account server.
//   mirelpindle-server [--data DIR] [--listen ADDRESS:PORT] [--database sqlite|postgresql://…] …
//   mirelpindle-server add-account --email ADDRESS --name NAME [--data DIR]   (password on stdin)

#include "account_store.h"
#include "api.h"
#include "http_server.h"
#include "secrets.h"

#include <csignal>
#include <functional>
#include <filesystem>
#include <iostream>
#include <thread>

namespace {

using namespace mps;

std::unique_ptr<SqlBackend> openDatabase(const ServerConfig& config) {
  if (config.database == "sqlite") {
    std::filesystem::create_directories(config.dataDir);
    // `replace` sets these rights on every start, whatever the directory had before: only its
    // owner can list or enter it.
    std::filesystem::permissions(config.dataDir, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
    return makeSqliteBackend((config.dataDir / "accounts.sqlite").string());
  }
  if (config.database.rfind("postgresql:", 0) == 0 || config.database.rfind("postgres:", 0) == 0)
    return makePostgresBackend(config.database);
  throw std::runtime_error("database must be \"sqlite\" or a postgresql:// address");
}

int addAccount(const ServerConfig& config, const std::vector<std::string>& rest) {
  std::string email, name;
  // The bound leaves room for a value, so an option at the very end is ignored. A repeated option
  // takes its last value.
  for (std::size_t i = 0; i + 1 < rest.size(); ++i) {
    if (rest[i] == "--email") email = rest[i + 1];
    if (rest[i] == "--name") name = rest[i + 1];
  }
  // tolower is undefined for negative values, which a plain char can hold, hence the cast.
  for (auto& c : email) c = char(std::tolower(static_cast<unsigned char>(c)));
  if (email.find('@') == std::string::npos) throw std::runtime_error("add-account needs --email with an e-mail address");
  std::string password;
  std::getline(std::cin, password);
  // Input with Windows line ends leaves a "\r" that would otherwise become part of the password.
  if (!password.empty() && password.back() == '\r') password.pop_back();
  if (password.size() < 8) throw std::runtime_error("the password (read from standard input) needs at least 8 characters");
  // Opened only after the input has passed its checks, so a refused call creates no directory or
  // database.
  auto backend = openDatabase(config);
  // No polls are held in this process, so there is nothing to wake.
  AccountStore store(*backend, [](std::int64_t, const std::string&) {});
  store.migrate();
  GoogleStore(*backend).migrate();
  auto id = store.addAccount(email, name.empty() ? email : name, hashPassword(password));
  std::cout << "account " << id << " added for " << email << std::endl;
  return 0;
}

// Connections still open when the stop's grace ran out are dropped by dropPendingWork, while the
// server they count themselves out of still stands; left to the destructor, after the server and
// the store are gone, their frames would tidy up through freed objects.
class ServerContext : public asio::io_context {
 public:
  using asio::io_context::io_context;
  // shutdown() is protected in Asio's execution_context, which is why a subclass is needed. It
  // destroys the handlers still queued without running them.
  void dropPendingWork() { shutdown(); }
};

// Takes its own copy of the settings because the public address is filled in once the port is
// known. The objects below hold references to earlier ones, so their order of declaration is also
// what makes their destruction work, last to first.
int serve(ServerConfig config) {
  if (!isLoopback(config.host()) && config.tlsCert.empty() && config.trustedProxy.empty())
    throw std::runtime_error("plain http is served on a loopback address only: give --tls-cert and --tls-key, "
                             "or --trusted-proxy for a proxy that ends TLS");
  if (config.tlsCert.empty() != config.tlsKey.empty())
    throw std::runtime_error("--tls-cert and --tls-key go together");
  auto backend = openDatabase(config);
  ServerContext io(config.threads);
  WakeHub hub(io);
  AccountStore store(*backend, [&hub](std::int64_t account, const std::string& channel) { hub.wake(account, channel); });
  store.migrate();
  // Wakes reach the hub by two routes: from this process through the store's callback, and through
  // the database from its listener.
  backend->listen([&hub](std::int64_t account, std::string channel) { hub.wake(account, channel); });

  asio::thread_pool pool(config.dbThreads);
  GoogleStore googleStore(*backend);
  googleStore.migrate();
  std::unique_ptr<GoogleBridge> bridge;
  // Without Google settings the bridge stays null, and Api is given that null pointer.
  if (config.googleConfigured()) bridge = std::make_unique<GoogleBridge>(googleStore, pool, config);
  Api api(store, hub, pool, config, bridge.get());
  HttpServer server(io, api, config);
  unsigned short port = server.start();
  // Set before any request is served, so the bridge reads it without a lock.
  if (config.publicAddress.empty())
    config.publicAddress = std::string(config.tlsCert.empty() ? "http" : "https") + "://" + config.listen.substr(0, config.listen.rfind(':')) +
                           ":" + std::to_string(port);
  std::cout << "mirelpindle-server listening on " << (config.tlsCert.empty() ? "http" : "https") << "://"
            << config.host() << ":" << port << std::endl;

  asio::signal_set signals(io, SIGINT, SIGTERM);
  asio::steady_timer grace(io);
  std::chrono::steady_clock::time_point stopAt;
  // Stops once the answered polls have gone out and their connections closed, at most 2 s on.
  std::function<void()> waitForQuiet = [&] {
    // Looks again every 20 ms, so the 2 s limit allows about 100 rounds.
    if (server.active() == 0 || std::chrono::steady_clock::now() >= stopAt) return io.stop();
    grace.expires_after(std::chrono::milliseconds(20));
    grace.async_wait([&](boost::system::error_code) { waitForQuiet(); });
  };
  signals.async_wait([&](boost::system::error_code ec, int) {
    // An error means the wait was cancelled, not that a signal came.
    if (ec) return;
    std::cout << "mirelpindle-server stopping" << std::endl;
    server.stop();
    hub.shutdown();  // held polls answer now
    stopAt = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    waitForQuiet();
  });

  std::vector<std::thread> threads;
  // Starts at 1 because this thread runs `io` as well: with 4 threads, 3 are started here.
  for (int i = 1; i < config.threads; ++i) threads.emplace_back([&io] { io.run(); });
  io.run();
  for (auto& t : threads) t.join();
  // Work on the pool posts its result to `io`, so the pool has to finish before the pending work
  // is dropped; otherwise a result could be queued after the clearing.
  pool.join();
  io.dropPendingWork();
  // The listener calls into `hub`, which is destroyed before `backend`, so it has to end here and
  // not in the backend's destructor.
  backend->stopListening();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Writing to a connection the peer has closed would otherwise end the process; now the write
  // returns an error.
  std::signal(SIGPIPE, SIG_IGN);
  try {
    initSecrets();
    std::vector<std::string> args(argv + 1, argv + argc), rest;
    ServerConfig config = readConfig(args, rest);
    if (!rest.empty() && rest[0] == "add-account") return addAccount(config, rest);
    if (!rest.empty()) throw std::runtime_error("unknown command \"" + rest[0] + "\"");
    return serve(config);
  } catch (const std::exception& failure) {
    std::cerr << "mirelpindle-server: " << failure.what() << std::endl;
    return 1;
  }
}
