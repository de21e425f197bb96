#pragma once
// The two databases behind one small interface: statements with "?" placeholders,
// text results, and the few places where their dialects differ.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace mps {

using SqlParam = std::variant<std::nullptr_t, std::int64_t, std::string>;
using SqlRow = std::vector<std::optional<std::string>>;

struct SqlError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

enum class TxKind { read, write };

class SqlConnection {
public:
  virtual ~SqlConnection() = default;
  virtual std::vector<SqlRow> query(std::string_view sql, const std::vector<SqlParam>& params = {}) = 0;
  virtual void begin(TxKind kind) = 0;
  virtual void commit() = 0;
  virtual void rollback() = 0;
  // Queues a wake-up of long polls on (account, channel) that the database delivers on commit,
  // or does nothing where only this process can hold polls.
  virtual void notifyOnCommit(std::int64_t account, std::string_view channel) = 0;
};

class SqlBackend {
public:
  virtual ~SqlBackend() = default;
  virtual std::unique_ptr<SqlConnection> connect() = 0;
  // Column definition of an auto-numbered primary key.
  virtual std::string serialKey() const = 0;
  // Starts delivering wake-ups sent by other processes; the callback runs on a thread of the backend's.
  virtual void listen(std::function<void(std::int64_t account, std::string channel)> wake) = 0;
  virtual void stopListening() = 0;
};

std::int64_t toInt(const std::optional<std::string>& value);

std::unique_ptr<SqlBackend> makeSqliteBackend(const std::string& file);
std::unique_ptr<SqlBackend> makePostgresBackend(const std::string& url);

}  // namespace mps
