#pragma once
// Password hashing on threads of its own with a bounded number of checks admitted at once,
// so a flood of sign-ins never holds up database work and never grows without end.

#include <boost/asio/thread_pool.hpp>

#include <atomic>
#include <string>

namespace mps {

class PasswordChecks {
public:
  PasswordChecks(int threads, int admitted);
  ~PasswordChecks();

  // Takes a place for one check; false when all are taken. Every place taken is given back with done().
  bool admit();
  void done();
  boost::asio::thread_pool& pool() { return pool_; }
  // A hash of no one's password: checked where there is no account, so the answer's time
  // doesn't tell which addresses exist.
  const std::string& standIn() const { return standIn_; }

private:
  boost::asio::thread_pool pool_;
  std::atomic<int> taken_{0};
  const int admitted_;
  const std::string standIn_;
};

}  // namespace mps
