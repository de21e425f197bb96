/*
 * Runs the real server binary as a child process and speaks HTTP to it over loopback. databaseFor
 * gives "sqlite" or a new database in one PostgreSQL cluster, started on first use. addAccount
 * runs the binary once on a data folder; ServerProcess then starts it for good and reads the port
 * from its output, and Client sends it one request a connection. Functions on plain sockets send
 * bytes as they stand, many at once or left hanging, for tests of races and limits. Destructors
 * stop the processes and remove the folders.
 */
#include "server_harness.h"

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/ssl/host_name_verification.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <libpq-fe.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <random>
#include <stdexcept>
#include <thread>

namespace mpt {
namespace fs = std::filesystem;
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

namespace {

// Runs a program to its end with input as its standard input and returns the exit code, or -1 if a
// signal ended it. Its standard output is dropped; its error output is left alone and shows up
// among the test's own.
int run(const std::vector<std::string>& argv, const std::string& input = "") {
  int in[2];
  if (pipe(in) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], 0);
    close(in[0]);
    // The child must not keep the writing end: with it open, its own standard input would never
    // come to an end.
    close(in[1]);
    int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, 1);
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    // Reached only if execvp fails. _exit skips the exit handlers and stream buffers copied from
    // the parent; 127 is what shells report for a command not found.
    _exit(127);
  }
  close(in[0]);
  if (!input.empty()) (void)!write(in[1], input.data(), input.size());
  // Closing tells the child that the input is over. It has to come before waitpid, or a program
  // that reads to the end would wait for us while we wait for it.
  close(in[1]);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Binding to port 0 lets the kernel choose, and getsockname tells which port it was. The socket is
// closed again so that PostgreSQL can bind the port itself.
int freePort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  close(fd);
  return ntohs(addr.sin_port);
}

// "Bob PC" becomes "Bob%20PC", which holds in a query as well as in a form. The bytes are taken as
// unsigned, since a negative char is not allowed in isalnum and would print as more than two
// digits.
std::string urlEncode(const std::string& text) {
  std::string out;
  char buf[4];
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') out += char(c);
    else std::snprintf(buf, sizeof buf, "%%%02X", c), out += buf;
  }
  return out;
}

}  // namespace

TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "mp-server-XXXXXX").string();
  // mkdtemp replaces the six X in place, so it needs the string's own buffer, and creates a folder
  // only its owner can enter.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  // The form with an error code doesn't throw, as a destructor must not.
  fs::remove_all(path_, ec);
}

// Built at the first call, so runs without PostgreSQL tests start no cluster. It is destroyed when
// the process exits, which stops the cluster.
Postgres& Postgres::shared() {
  static Postgres instance;
  return instance;
}

// Every early return leaves url_ empty and says why in reason_. url_ is set last, and the
// destructor takes it as the sign that there is a cluster to stop.
Postgres::Postgres() {
  std::string bin;
  std::error_code ec;
  // With the error code a missing folder gives an empty loop instead of an exception. If several
  // versions are installed, the last one listed is used.
  for (auto& entry : fs::directory_iterator("/usr/lib/postgresql", ec))
    if (fs::exists(entry.path() / "bin/initdb")) bin = (entry.path() / "bin").string();
  if (bin.empty()) {
    reason_ = "PostgreSQL's initdb is not installed (scripts/setup installs the postgresql package)";
    return;
  }
  // The object is not deleted, because its own destructor would remove the folder under the
  // running cluster; ~Postgres removes it by its path.
  TempDir* keep = new TempDir();  // removed in the destructor, after the cluster stops
  dir_ = keep->path();
  std::vector<std::string> as;
  if (geteuid() == 0) {
    // PostgreSQL refuses to run as root: the cluster belongs to the "postgres" user.
    passwd* pw = getpwnam("postgres");
    if (!pw) {
      reason_ = "tests run as root and there is no \"postgres\" user to run PostgreSQL";
      return;
    }
    // The temporary folder admits only its owner, so without the change initdb could not work in
    // it as postgres.
    if (chown(dir_.c_str(), pw->pw_uid, pw->pw_gid) != 0) {
      reason_ = "can't hand the cluster's folder to the postgres user";
      return;
    }
    as = {"runuser", "-u", "postgres", "--"};
  }
  auto cmd = [&](std::vector<std::string> tail) {
    std::vector<std::string> all = as;
    all.insert(all.end(), tail.begin(), tail.end());
    return run(all);
  };
  fs::path data = dir_ / "data";
  // With -A trust the cluster asks for no password, and the address built below has none. Nothing
  // here has to outlive the tests, so --no-sync saves the wait for the disk.
  if (cmd({bin + "/initdb", "-D", data.string(), "-A", "trust", "-U", "postgres", "--no-sync"}) != 0) {
    reason_ = "initdb failed";
    return;
  }
  port_ = freePort();
  ctl_ = bin + "/pg_ctl";
  // -k puts the Unix socket into the cluster's own folder, as the usual place may not be writable
  // for this user.
  std::string options = "-p " + std::to_string(port_) + " -k " + dir_.string() +
                        " -c listen_addresses=127.0.0.1 -c fsync=off -c max_connections=200";
  // -w returns only when the server takes connections, so newDatabase can connect at once.
  if (cmd({ctl_, "-D", data.string(), "-o", options, "-l", (dir_ / "log").string(), "-w", "start"}) != 0) {
    reason_ = "PostgreSQL did not start (see " + (dir_ / "log").string() + ")";
    return;
  }
  url_ = "postgresql://postgres@127.0.0.1:" + std::to_string(port_) + "/";
}

Postgres::~Postgres() {
  if (!url_.empty()) {
    std::vector<std::string> all;
    if (geteuid() == 0) all = {"runuser", "-u", "postgres", "--"};
    // An immediate stop skips the orderly shutdown, which the data doesn't need as it is deleted
    // next. The stop must come first, or the files would vanish under a running server.
    for (auto a : {ctl_, std::string("-D"), (dir_ / "data").string(), std::string("-m"), std::string("immediate"), std::string("stop")})
      all.push_back(a);
    run(all);
  }
  std::error_code ec;
  if (!dir_.empty()) fs::remove_all(dir_, ec);
}

std::string Postgres::newDatabase() {
  // The counter keeps names apart within this process, as in t1_4711. Lower case letters, digits
  // and an underscore need no quotes in SQL.
  std::string name = "t" + std::to_string(++databases_) + "_" + std::to_string(getpid());
  // CREATE DATABASE needs a connection to a database that exists already; initdb makes the one
  // named postgres. New ones are not dropped singly but go with the cluster.
  PGconn* conn = PQconnectdb((url_ + "postgres").c_str());
  PQclear(PQexec(conn, ("CREATE DATABASE " + name).c_str()));
  PQfinish(conn);
  return url_ + name;
}

// An empty result means PostgreSQL was asked for and can't be had, which the caller has to check.
// Any other kind gives "sqlite".
std::string databaseFor(const std::string& kind) {
  if (kind != "postgres") return "sqlite";
  auto& pg = Postgres::shared();
  return pg.available() ? pg.newDatabase() : std::string();
}

// Port 0 makes the system choose a free port, so several servers can run side by side. The
// constructor returns once the server has printed its address, and requests can follow at once.
ServerProcess::ServerProcess(const fs::path& dataDir, const std::string& database, std::vector<std::string> extra) {
  int out[2];
  if (pipe(out) != 0) throw std::runtime_error("pipe");
  std::vector<std::string> argv = {MP_SERVER_BINARY, "--data", dataDir.string(), "--listen", "127.0.0.1:0",
                                   "--database", database};
  argv.insert(argv.end(), extra.begin(), extra.end());
  pid_ = fork();
  if (pid_ == 0) {
    dup2(out[1], 1);
    close(out[0]);
    close(out[1]);
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  // With our copy of the writing end closed, a server that dies early gives end of file, and the
  // loop below ends without waiting out its time.
  close(out[1]);
  std::string line;
  pollfd fd{out[0], POLLIN, 0};
  // The line may arrive in pieces, so reading goes on until a newline. Each wait lasts at most 15
  // seconds.
  while (line.find('\n') == std::string::npos && poll(&fd, 1, 15000) > 0) {
    char buf[256];
    ssize_t n = read(out[0], buf, sizeof buf);
    if (n <= 0) break;
    line.append(buf, n);
  }
  close(out[0]);
  auto colon = line.rfind(':');
  if (line.find("listening on") == std::string::npos || colon == std::string::npos)
    throw std::runtime_error("the server did not start: " + line);
  // The port follows the last colon, as the scheme and the address bring colons of their own. stoi
  // stops at the newline.
  port_ = std::stoi(line.substr(colon + 1));
  tls_ = line.find("https://") != std::string::npos;
}

ServerProcess::~ServerProcess() {
  if (pid_ > 0) terminate();
}

int ServerProcess::terminate() {
  if (pid_ <= 0) return -1;
  kill(pid_, SIGTERM);
  int status = 0;
  waitpid(pid_, &status, 0);
  // Marks the process as reaped, so a second call or the destructor doesn't signal a number the
  // system may have given to another process.
  pid_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int addAccount(const fs::path& dataDir, const std::string& database, const std::string& email, const std::string& name,
               const std::string& password) {
  // The password goes through standard input, so it isn't on the command line, where other users
  // could list it. The command has ended when this returns; 0 means success.
  return run({MP_SERVER_BINARY, "add-account", "--data", dataDir.string(), "--database", database, "--email", email,
              "--name", name},
             password + "\n");
}

// Opens a connection for this one request and sets no deadline, so a held poll may take as long as
// the server holds it. Connection and TLS errors are thrown.
Reply Client::request(const std::string& method, const std::string& target, const std::string& body,
                      const std::string& token, const std::string& contentType) const {
  asio::io_context io;
  asio::ip::tcp::socket socket(io);
  socket.connect({asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port_)});
  http::request<http::string_body> req{http::string_to_verb(method), target, 11};
  req.set(http::field::host, "127.0.0.1");
  if (!body.empty() || method == "POST") req.set(http::field::content_type, contentType);
  if (!token.empty()) req.set(http::field::authorization, "Bearer " + token);
  req.body() = body;
  // Works out Content-Length from the body, so it has to come after the body is set.
  req.prepare_payload();
  // Room ahead, so a large answer is read in large pieces rather than a kilobyte at a time.
  beast::flat_buffer buffer;
  buffer.reserve(64 * 1024);
  http::response_parser<http::string_body> parser;
  // Beast stops at 8 MB for an answer by default, and large feeds or sync answers may pass that.
  parser.body_limit(64 * 1024 * 1024);
  if (tls_) {
    asio::ssl::context ctx(asio::ssl::context::tls_client);
    ctx.load_verify_file(std::string(MP_TLS_FIXTURES) + "/ca.pem");
    ctx.set_verify_mode(asio::ssl::verify_peer);
    beast::ssl_stream<asio::ip::tcp::socket&> stream(socket, ctx);
    // verify_peer checks only the chain up to the test authority; this callback also demands that
    // the certificate names 127.0.0.1.
    stream.set_verify_callback(asio::ssl::host_name_verification("127.0.0.1"));
    stream.handshake(asio::ssl::stream_base::client);
    http::write(stream, req);
    http::read(stream, buffer, parser);
  } else {
    http::write(socket, req);
    http::read(socket, buffer, parser);
  }
  Reply reply;
  reply.status = int(parser.get().result_int());
  reply.body = parser.get().body();
  for (auto& field : parser.get()) reply.headers[std::string(field.name_string())] = std::string(field.value());
  return reply;
}

// Goes the way a device does: open the start page under a state, approve that state with the form,
// then trade it for a token at /auth/poll. A refused password or poll gives an empty string.
std::string Client::signIn(const std::string& email, const std::string& password, const std::string& label) const {
  static std::mt19937_64 random{std::random_device{}()};
  std::string state = "s" + std::to_string(random());
  request("GET", "/auth/google/start?state=" + state + "&device=" + urlEncode(label));
  auto page = request("POST", "/auth/google/start",
                      "state=" + state + "&email=" + urlEncode(email) + "&password=" + urlEncode(password), "",
                      "application/x-www-form-urlencoded");
  if (page.status != 200) return "";
  auto poll = post("/auth/poll", {{"state", state}}, "");
  return poll.status == 200 ? poll.json().value("token", "") : "";
}

std::string rawExchange(int port, const std::string& bytes) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  // Limits each recv to two seconds. The bytes may be malformed, and a server that neither answers
  // nor closes must not hang the test; whatever has arrived by then is returned.
  timeval tv{2, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  (void)!send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  std::string out;
  char buf[4096];
  for (;;) {
    ssize_t n = recv(fd, buf, sizeof buf, 0);
    if (n <= 0) break;
    out.append(buf, n);
  }
  close(fd);
  return out;
}

// Connection: close makes the server end the connection after its answer. rawExchange and
// concurrentRequests take that end as the end of the answer, as they don't look at its length.
std::string rawRequest(const std::string& method, const std::string& target, const std::string& body,
                       const std::string& token, const std::string& contentType) {
  std::string out = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
  if (!token.empty()) out += "Authorization: Bearer " + token + "\r\n";
  if (!body.empty() || method == "POST")
    out += "Content-Type: " + contentType + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
  return out + "\r\n" + body;
}

Reply parseRaw(const std::string& raw) {
  Reply reply;
  // The prefix takes 9 characters and the status 3, hence 12. Anything shorter or different, such
  // as an empty answer, gives a Reply as constructed.
  if (raw.rfind("HTTP/1.1 ", 0) != 0 || raw.size() < 12) return reply;
  reply.status = std::atoi(raw.substr(9, 3).c_str());
  auto end = raw.find("\r\n\r\n");
  if (end != std::string::npos) reply.body = raw.substr(end + 4);
  return reply;
}

// Drives all requests from one thread over non-blocking sockets, so they are truly open together.
// Replies come in the order of the requests, and one deadline holds for all; a request not
// finished by then gives what has arrived so far.
std::vector<Reply> concurrentRequests(int port, const std::vector<std::string>& requests, std::chrono::milliseconds deadline) {
  struct Open {
    int fd = -1;
    std::size_t sent = 0;
    std::string in;
    bool done = false;
  };
  std::vector<Open> open(requests.size());
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  for (auto& o : open) {
    o.fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    // On a non-blocking socket EINPROGRESS is the usual result: the connection is made in the
    // background, and poll reports POLLOUT when it stands.
    if (connect(o.fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 && errno != EINPROGRESS) o.done = true;
  }
  const auto until = std::chrono::steady_clock::now() + deadline;
  for (;;) {
    std::vector<pollfd> fds;
    std::vector<std::size_t> which;
    for (std::size_t i = 0; i < open.size(); ++i) {
      if (open[i].done) continue;
      // Reading is watched from the start, because a server may refuse before it has the whole
      // request. POLLOUT is asked for only while bytes are left; otherwise poll would return at
      // once in every turn.
      short events = POLLIN;
      if (open[i].sent < requests[i].size()) events |= POLLOUT;
      fds.push_back({open[i].fd, events, 0});
      // Finished requests are left out of fds, so the places shift; which leads back to the
      // request.
      which.push_back(i);
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
    if (fds.empty() || left <= 0) break;
    if (poll(fds.data(), fds.size(), int(std::min<long long>(left, 1000))) < 0) break;
    for (std::size_t k = 0; k < fds.size(); ++k) {
      Open& o = open[which[k]];
      const std::string& request = requests[which[k]];
      if ((fds[k].revents & POLLOUT) && o.sent < request.size()) {
        // send may take only a part of a large body, so sent remembers where the next turn goes
        // on.
        ssize_t n = send(o.fd, request.data() + o.sent, request.size() - o.sent, MSG_NOSIGNAL);
        if (n > 0) o.sent += std::size_t(n);
        else if (n < 0 && errno != EAGAIN) o.done = true;
      }
      if (fds[k].revents & (POLLIN | POLLHUP | POLLERR)) {
        char buf[16384];
        ssize_t n = recv(o.fd, buf, sizeof buf, 0);
        if (n > 0) o.in.append(buf, std::size_t(n));
        else if (n == 0 || errno != EAGAIN) o.done = true;
      }
    }
  }
  std::vector<Reply> replies;
  for (auto& o : open) {
    replies.push_back(parseRaw(o.in));
    close(o.fd);
  }
  return replies;
}

HeldConnection::HeldConnection(int port, const std::string& from, const std::string& bytes) {
  fd_ = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in source{};
  source.sin_family = AF_INET;
  inet_pton(AF_INET, from.c_str(), &source.sin_addr);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(fd_, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0 ||
      connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    close(fd_);
    fd_ = -1;
    return;
  }
  if (!bytes.empty()) (void)!send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
}

HeldConnection::~HeldConnection() {
  if (fd_ >= 0) close(fd_);
}

bool HeldConnection::closedByServer() const {
  if (fd_ < 0) return true;
  char byte;
  // Looks without waiting and without taking the byte. 0 means the server has closed, EAGAIN that
  // the line is open and silent. An answer not yet read counts as open, even if the server has
  // closed behind it.
  ssize_t n = recv(fd_, &byte, 1, MSG_DONTWAIT | MSG_PEEK);
  return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
}

}  // namespace mpt
