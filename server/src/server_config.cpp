/*
 * Builds the server's settings in layers: the defaults of the struct, then the lines of the
 * configuration file, then the command-line flags. File lines and flags go through the same apply
 * function, so both accept the same names and values. Rules that span several settings are checked
 * once at the end, on the merged result. Bad input is reported by throwing.
 */
#include "server_config.h"

#include <boost/asio/ip/address.hpp>

#include <fstream>
#include <map>
#include <stdexcept>

namespace mps {
namespace {

// Stripping "\r" lets a file with Windows line ends parse the same way. A string of blanks alone
// gives an empty one.
std::string trim(const std::string& s) {
  auto b = s.find_first_not_of(" \t\r");
  auto e = s.find_last_not_of(" \t\r");
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

int number(const std::string& name, const std::string& value) {
  try {
    std::size_t used = 0;
    int n = std::stoi(value, &used);
    // stoi stops at the first character that is no digit, so "12x" gives 12 with used = 2 of 3 and
    // is refused. Zero and negative numbers fail here too, and a value too large for int throws
    // inside stoi and ends in the same message.
    if (used == value.size() && n > 0) return n;
  } catch (const std::exception&) {
  }
  throw std::runtime_error(name + " must be a positive number, not \"" + value + "\"");
}

// An unknown name throws instead of being skipped, so a misspelt setting stops the start rather
// than leaving a default in force unnoticed.
void apply(ServerConfig& c, const std::string& name, const std::string& value) {
  if (name == "listen") c.listen = value;
  else if (name == "database") c.database = value;
  else if (name == "tls-cert") c.tlsCert = value;
  else if (name == "tls-key") c.tlsKey = value;
  else if (name == "trusted-proxy") c.trustedProxy = value;
  else if (name == "threads") c.threads = number(name, value);
  else if (name == "db-threads") c.dbThreads = number(name, value);
  else if (name == "requests-per-minute") c.requestsPerMinute = number(name, value);
  else if (name == "sign-in-tries") c.signInTries = number(name, value);
  else if (name == "held-polls") c.heldPolls = number(name, value);
  else if (name == "connections-per-address") c.connectionsPerAddress = number(name, value);
  else if (name == "google-client-id") c.googleClientId = value;
  else if (name == "google-client-secret-file") c.googleClientSecretFile = value;
  else if (name == "public-address") c.publicAddress = value;
  else if (name == "google-accounts") c.googleAccounts = value;
  else if (name == "google-oauth") c.googleOauth = value;
  else if (name == "google-api") c.googleApi = value;
  else throw std::runtime_error("unknown setting \"" + name + "\"");
}

// Google is reached over https; plain http only to a stand-in on this machine.
void checkGoogleAddress(const std::string& name, std::string& value) {
  while (!value.empty() && value.back() == '/') value.pop_back();
  if (value.rfind("https://", 0) == 0) return;
  if (value.rfind("http://", 0) == 0) {
    std::string rest = value.substr(7);
    std::string host = rest.substr(0, rest.find('/'));
    // "[::1]:8080" gives "::1" and "localhost:9000" gives "localhost"; without a colon, rfind
    // returns npos and the whole text stays.
    if (!host.empty() && host.front() == '[') host = host.substr(1, host.find(']') - 1);
    else host = host.substr(0, host.rfind(':'));
    if (isLoopbackHost(host)) return;
  }
  throw std::runtime_error(name + " must be an https:// address (http:// only to this machine)");
}

void checkGoogle(ServerConfig& c) {
  // Without a client id the remaining checks are skipped, so the other settings of the bridge may
  // stay incomplete.
  if (!c.googleConfigured()) return;
  if (c.googleClientSecretFile.empty()) throw std::runtime_error("google-client-id needs google-client-secret-file");
  // A server on loopback is its own public address, known once its port is bound.
  if (c.publicAddress.empty() && !isLoopbackHost(c.host())) throw std::runtime_error("google-client-id needs public-address");
  while (c.publicAddress.size() > 1 && c.publicAddress.back() == '/') c.publicAddress.pop_back();
  checkGoogleAddress("google-accounts", c.googleAccounts);
  checkGoogleAddress("google-oauth", c.googleOauth);
  checkGoogleAddress("google-api", c.googleApi);
}

}  // namespace

// Names are not resolved: apart from "localhost", a host that is no literal IP address fails to
// parse and counts as not loopback.
bool isLoopbackHost(const std::string& host) {
  if (host == "localhost") return true;
  boost::system::error_code ec;
  auto address = boost::asio::ip::make_address(host, ec);
  return !ec && address.is_loopback();
}

// The last colon splits off the port, so "[::1]:47830" leaves "[::1]", and dropping the brackets
// gives "::1", the form that isLoopbackHost can parse.
std::string ServerConfig::host() const {
  auto colon = listen.rfind(':');
  std::string h = colon == std::string::npos ? listen : listen.substr(0, colon);
  if (h.size() > 1 && h.front() == '[' && h.back() == ']') h = h.substr(1, h.size() - 2);
  return h;
}

unsigned short ServerConfig::port() const {
  auto colon = listen.rfind(':');
  if (colon == std::string::npos) throw std::runtime_error("listen must be address:port");
  // Stays -1 when stoi throws, so unreadable and out-of-range ports meet in the one check below.
  // Port 0 passes, which asks the system to choose a free port at bind.
  int p = -1;
  try {
    p = std::stoi(listen.substr(colon + 1));
  } catch (const std::exception&) {
  }
  if (p < 0 || p > 65535) throw std::runtime_error("listen has no valid port");
  return static_cast<unsigned short>(p);
}

ServerConfig readConfig(const std::vector<std::string>& args, std::vector<std::string>& rest) {
  std::map<std::string, std::string> flags;
  std::string dataDir;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a.rfind("--", 0) != 0) {
      rest.push_back(a);
      continue;
    }
    if (i + 1 >= args.size()) throw std::runtime_error(a + " needs a value");
    // The next argument is taken as the value whatever it looks like: "--threads 8 add" sets
    // threads to 8 and leaves "add" in rest.
    std::string name = a.substr(2), value = args[++i];
    // The data folder is kept apart because it decides which file is read, before the other flags
    // apply. Of a flag given twice, the last value stays.
    if (name == "data") dataDir = value;
    else flags[name] = value;
  }
  ServerConfig config;
  if (!dataDir.empty()) config.dataDir = dataDir;
  // A file that can't be opened is no error: the loop below doesn't run and the defaults remain.
  std::ifstream file(config.dataDir / "server.conf");
  std::string line;
  while (std::getline(file, line)) {
    line = trim(line);
    if (line.empty() || line[0] == '#') continue;
    // Only the first "=" separates, so a value may contain more of them, as in a database address
    // with parameters.
    auto eq = line.find('=');
    if (eq == std::string::npos) throw std::runtime_error("server.conf: no \"=\" in \"" + line + "\"");
    apply(config, trim(line.substr(0, eq)), trim(line.substr(eq + 1)));
  }
  // Running after the file is what lets flags override it. These two are no settings, so they go
  // back to the caller, behind the plain arguments and in the map's alphabetical order.
  for (auto& [name, value] : flags) {
    if (name == "email" || name == "name") {
      rest.push_back("--" + name);
      rest.push_back(value);
      continue;
    }
    apply(config, name, value);
  }
  checkGoogle(config);
  return config;
}

}  // namespace mps
