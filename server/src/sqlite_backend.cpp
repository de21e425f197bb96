/*
 * Implements the SQL interface on SQLite, with each connection holding its own handle to the same
 * file. Every query prepares, binds, steps and finalizes one statement and returns its rows as
 * text, and failures become SqlError. The wake-up methods do nothing.
 */
#include "sql.h"

#include <sqlite3.h>

namespace mps {

std::int64_t toInt(const std::optional<std::string>& value) {
  // NULL counts as 0, while text that doesn't start with a number makes stoll throw.
  return value ? std::stoll(*value) : 0;
}

namespace {

class SqliteConnection final : public SqlConnection {
public:
  explicit SqliteConnection(const std::string& file) {
    // NOMUTEX turns off SQLite's own locking of the handle, so two threads must not use one
    // connection at the same time.
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
      // A failed open can still leave a handle that owns the message, so the text is copied before
      // closing.
      std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
      sqlite3_close(db_);
      throw SqlError("can't open " + file + ": " + why);
    }
    // A locked database is retried for up to ten seconds before a statement fails. It comes first
    // so that the statements below wait too.
    sqlite3_busy_timeout(db_, 10000);
    query("PRAGMA journal_mode=WAL", {});
    query("PRAGMA synchronous=NORMAL", {});
    // SQLite keeps this setting per connection, so each new one has to turn it on.
    query("PRAGMA foreign_keys=ON", {});
  }
  ~SqliteConnection() override { sqlite3_close(db_); }

  std::vector<SqlRow> query(std::string_view sql, const std::vector<SqlParam>& params) override {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, sql.data(), int(sql.size()), &stmt, nullptr) != SQLITE_OK) fail();
    // Frees the statement on every way out; fail() has copied the error message before unwinding
    // gets here.
    struct Finalize { sqlite3_stmt* s; ~Finalize() { sqlite3_finalize(s); } } finalize{stmt};
    for (std::size_t i = 0; i < params.size(); ++i) {
      int at = int(i + 1), rc = SQLITE_OK;
      // SQLite numbers placeholders from 1. SQLITE_STATIC skips copying the text, which is allowed
      // because params outlives the statement.
      if (auto* n = std::get_if<std::int64_t>(&params[i])) rc = sqlite3_bind_int64(stmt, at, *n);
      else if (auto* s = std::get_if<std::string>(&params[i])) rc = sqlite3_bind_text(stmt, at, s->data(), int(s->size()), SQLITE_STATIC);
      else rc = sqlite3_bind_null(stmt, at);
      if (rc != SQLITE_OK) fail();
    }
    std::vector<SqlRow> rows;
    for (;;) {
      int rc = sqlite3_step(stmt);
      if (rc == SQLITE_DONE) break;
      if (rc != SQLITE_ROW) fail();
      SqlRow row;
      int columns = sqlite3_column_count(stmt);
      for (int c = 0; c < columns; ++c) {
        // NULL becomes an empty optional, distinct from an empty string. Taking the byte count
        // keeps zero bytes inside a value.
        if (sqlite3_column_type(stmt, c) == SQLITE_NULL) row.emplace_back();
        else row.emplace_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)), sqlite3_column_bytes(stmt, c)));
      }
      rows.push_back(std::move(row));
    }
    return rows;
  }
  // Writers take the lock at once, so transactions of one account commit in the order they numbered.
  void begin(TxKind kind) override { query(kind == TxKind::write ? "BEGIN IMMEDIATE" : "BEGIN", {}); }
  void commit() override { query("COMMIT", {}); }
  // The result is ignored, so rolling back doesn't throw, even when SQLite has already ended the
  // transaction itself.
  void rollback() override { sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr); }
  void notifyOnCommit(std::int64_t, std::string_view) override {}

private:
  [[noreturn]] void fail() { throw SqlError(sqlite3_errmsg(db_)); }
  sqlite3* db_ = nullptr;
};

class SqliteBackend final : public SqlBackend {
public:
  explicit SqliteBackend(std::string file) : file_(std::move(file)) {}
  std::unique_ptr<SqlConnection> connect() override { return std::make_unique<SqliteConnection>(file_); }
  std::string serialKey() const override { return "INTEGER PRIMARY KEY"; }
  void listen(std::function<void(std::int64_t, std::string)>) override {}
  void stopListening() override {}

private:
  std::string file_;
};

}  // namespace

std::unique_ptr<SqlBackend> makeSqliteBackend(const std::string& file) {
  return std::make_unique<SqliteBackend>(file);
}

}  // namespace mps
