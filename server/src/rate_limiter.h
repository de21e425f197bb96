#pragma once
// Counts requests per key in fixed windows; thread-safe.

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace mps {

class RateLimiter {
public:
  RateLimiter(int limit, std::chrono::seconds window) : limit_(limit), window_(window) {}

  // Counts one request; false when the key has used up its window.
  bool allow(const std::string& key) {
    std::lock_guard lock(mutex_);
    return ++current(key).count <= limit_;
  }
  // Counts one try unless the key has used up its window; false when it has.
  bool take(const std::string& key) {
    std::lock_guard lock(mutex_);
    auto& w = current(key);
    if (w.count >= limit_) return false;
    ++w.count;
    return true;
  }
  // Gives back a try counted by take().
  void refund(const std::string& key) {
    std::lock_guard lock(mutex_);
    auto& w = current(key);
    if (w.count > 0) --w.count;
  }

private:
  struct Window {
    std::chrono::steady_clock::time_point start{};
    int count = 0;
  };
  Window& current(const std::string& key) {
    auto now = std::chrono::steady_clock::now();
    if (windows_.size() > 100'000) {
      for (auto it = windows_.begin(); it != windows_.end();)
        it = now - it->second.start >= window_ ? windows_.erase(it) : std::next(it);
    }
    auto& w = windows_[key];
    if (now - w.start >= window_) w = {now, 0};
    return w;
  }
  int limit_;
  std::chrono::seconds window_;
  std::mutex mutex_;
  std::unordered_map<std::string, Window> windows_;
};

}  // namespace mps
