#pragma once
// Long polls wait here for something new on (account, channel): a generation per key
// tells a poll whether anything arrived between its query and its wait.

#include <utility>
#include <boost/asio.hpp>

#include <chrono>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace mps {

namespace asio = boost::asio;

class WakeHub {
public:
  explicit WakeHub(asio::io_context& io) : io_(io) {}

  std::uint64_t generation(std::int64_t account, const std::string& channel);
  // Resumes when the generation is no longer `seen`, at the deadline, or at shutdown.
  asio::awaitable<void> wait(std::int64_t account, const std::string& channel, std::uint64_t seen,
                             std::chrono::steady_clock::time_point deadline);
  // Thread-safe; also called from the database's listener thread.
  void wake(std::int64_t account, const std::string& channel);
  // Answers every held poll now, and every later one at once.
  void shutdown();
  bool stopping() const;

  // Counts the polls an account holds; false when it already holds `limit`.
  bool hold(std::int64_t account, int limit);
  void release(std::int64_t account);

private:
  struct Waiter;
  void finishLocked(const std::shared_ptr<Waiter>& waiter);
  static std::string keyOf(std::int64_t account, const std::string& channel);

  asio::io_context& io_;
  mutable std::mutex mutex_;
  bool stopping_ = false;
  std::map<std::string, std::uint64_t> generations_;
  std::map<std::string, std::list<std::shared_ptr<Waiter>>> waiters_;
  std::map<std::int64_t, int> held_;
};

}  // namespace mps
