/*
 * Runs SQL on PostgreSQL through libpq and passes wake-ups between processes that share a
 * database. A PostgresConnection owns one connection, and its statements go through query except
 * where a failure is to be ignored. notifyOnCommit sends "account:channel" text, which the
 * listener thread of PostgresBackend receives on a separate connection and hands to the wake
 * callback. That thread runs from listen until stopListening.
 */
#include "sql.h"

#include <libpq-fe.h>
#include <poll.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace mps {
namespace {

constexpr const char* wakeChannel = "mp_wake";

PGconn* open(const std::string& url) {
  PGconn* conn = PQconnectdb(url.c_str());
  if (PQstatus(conn) != CONNECTION_OK) {
    // Copied first, because PQfinish frees the message; a failed connection has to be finished
    // too.
    std::string why = PQerrorMessage(conn);
    PQfinish(conn);
    throw SqlError("can't reach PostgreSQL: " + why);
  }
  return conn;
}

class PostgresConnection final : public SqlConnection {
public:
  explicit PostgresConnection(const std::string& url) : conn_(open(url)) {
    PQclear(PQexec(conn_, "SET client_min_messages TO warning"));
  }
  ~PostgresConnection() override { PQfinish(conn_); }

  std::vector<SqlRow> query(std::string_view sql, const std::vector<SqlParam>& params) override {
    // "?" placeholders become "$1", "$2", …; no statement of ours has a "?" in a literal.
    std::string text;
    int n = 0;
    for (char ch : sql) {
      if (ch == '?') text += "$" + std::to_string(++n);
      else text += ch;
    }
    // Holds the text of the numbers while `pointers` refers to it. It has its full size from the
    // start, since growing could move the strings. A parameter that is neither number nor string
    // keeps its null pointer, which libpq sends as NULL.
    std::vector<std::string> values(params.size());
    std::vector<const char*> pointers(params.size(), nullptr);
    for (std::size_t i = 0; i < params.size(); ++i) {
      if (auto* v = std::get_if<std::int64_t>(&params[i])) values[i] = std::to_string(*v), pointers[i] = values[i].c_str();
      else if (auto* s = std::get_if<std::string>(&params[i])) pointers[i] = s->c_str();
    }
    PGresult* res = PQexecParams(conn_, text.c_str(), int(params.size()), nullptr, pointers.data(), nullptr, nullptr, 0);
    // Frees the result on every way out, the throw included.
    struct Clear { PGresult* r; ~Clear() { PQclear(r); } } clear{res};
    auto status = PQresultStatus(res);
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
      std::string why = PQresultErrorMessage(res);
      // The failed statement is not repeated, but the next one finds a new connection.
      if (PQstatus(conn_) == CONNECTION_BAD) PQreset(conn_);
      throw SqlError(why);
    }
    std::vector<SqlRow> rows;
    int count = PQntuples(res), columns = PQnfields(res);
    rows.reserve(count);
    for (int r = 0; r < count; ++r) {
      SqlRow row;
      for (int c = 0; c < columns; ++c) {
        if (PQgetisnull(res, r, c)) row.emplace_back();
        else row.emplace_back(std::string(PQgetvalue(res, r, c), PQgetlength(res, r, c)));
      }
      rows.push_back(std::move(row));
    }
    return rows;
  }
  // Reads see one snapshot; writers serialise per account on the account's row.
  void begin(TxKind kind) override {
    query(kind == TxKind::write ? "BEGIN" : "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY", {});
  }
  void commit() override { query("COMMIT", {}); }
  // Goes round query so that a failed rollback doesn't throw, as it may run while another error is
  // being handled.
  void rollback() override { PQclear(PQexec(conn_, "ROLLBACK")); }
  void notifyOnCommit(std::int64_t account, std::string_view channel) override {
    // PostgreSQL delivers the notification only if the transaction commits, so a listener never
    // wakes for a change it can't read yet.
    query("SELECT pg_notify(?, ?)", {std::string(wakeChannel), std::to_string(account) + ":" + std::string(channel)});
  }

private:
  PGconn* conn_;
};

class PostgresBackend final : public SqlBackend {
public:
  explicit PostgresBackend(std::string url) : url_(std::move(url)) {}
  ~PostgresBackend() override { stopListening(); }

  std::unique_ptr<SqlConnection> connect() override { return std::make_unique<PostgresConnection>(url_); }
  std::string serialKey() const override { return "BIGSERIAL PRIMARY KEY"; }

  void listen(std::function<void(std::int64_t, std::string)> wake) override {
    // Cleared so that listening can start again after a stop. A running listener must be stopped
    // first: assigning to a joinable std::thread ends the process.
    stop_ = false;
    thread_ = std::thread([this, wake = std::move(wake)] { run(wake); });
  }
  void stopListening() override {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }

private:
  void run(const std::function<void(std::int64_t, std::string)>& wake) {
    while (!stop_) {
      PGconn* conn = PQconnectdb(url_.c_str());
      // LISTEN belongs to one connection, so it is sent again after each reconnect.
      if (PQstatus(conn) == CONNECTION_OK) PQclear(PQexec(conn, (std::string("LISTEN ") + wakeChannel).c_str()));
      while (!stop_ && PQstatus(conn) == CONNECTION_OK) {
        pollfd fd{PQsocket(conn), POLLIN, 0};
        // The 200 ms limit brings the loop back to stop_, so stopListening doesn't wait for a
        // notification.
        if (::poll(&fd, 1, 200) <= 0) continue;
        if (!PQconsumeInput(conn)) break;
        while (PGnotify* note = PQnotifies(conn)) {
          std::string payload = note->extra;
          PQfreemem(note);
          // Split at the first colon, so the channel may contain more: "7:a:b" is account 7,
          // channel "a:b".
          auto colon = payload.find(':');
          if (colon == std::string::npos) continue;
          // stoll throws on a payload without a number, and an exception leaving the thread would
          // end the process.
          try {
            wake(std::stoll(payload.substr(0, colon)), payload.substr(colon + 1));
          } catch (const std::exception&) {
          }
        }
      }
      PQfinish(conn);
      // The database went away: try again shortly; held polls still end by their own time.
      for (int i = 0; i < 10 && !stop_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }

  std::string url_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace

std::unique_ptr<SqlBackend> makePostgresBackend(const std::string& url) {
  return std::make_unique<PostgresBackend>(url);
}

}  // namespace mps
