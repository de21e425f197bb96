/*
 * Suspends coroutines until their key is woken, their deadline passes or the hub shuts down. A
 * caller reads the generation, runs its query and then waits with that generation, so a wake in
 * between isn't lost. One mutex guards the generations, the waiters and the counts of held polls,
 * and every way of ending a wait goes through finishLocked.
 */
#include "wake_hub.h"

#include <functional>
#include <optional>

namespace mps {

// One suspended wait, shared by the waiter list and the timer's callbacks. Strand and timer stay
// empty when the wait ends before it is registered.
struct WakeHub::Waiter {
  std::string key;
  std::function<void()> resume;
  bool done = false;
  std::optional<asio::strand<asio::io_context::executor_type>> strand;
  std::optional<asio::steady_timer> timer;
};

std::string WakeHub::keyOf(std::int64_t account, const std::string& channel) {
  return std::to_string(account) + ":" + channel;
}

std::uint64_t WakeHub::generation(std::int64_t account, const std::string& channel) {
  std::lock_guard lock(mutex_);
  return generations_[keyOf(account, channel)];
}

// The caller must hold mutex_. Whichever of wake, deadline and shutdown comes first sets done, so
// the coroutine resumes only once.
void WakeHub::finishLocked(const std::shared_ptr<Waiter>& waiter) {
  if (waiter->done) return;
  waiter->done = true;
  waiter->resume();
  if (waiter->timer) asio::post(*waiter->strand, [waiter] { waiter->timer->cancel(); });
}

asio::awaitable<void> WakeHub::wait(std::int64_t account, const std::string& channel, std::uint64_t seen,
                                    std::chrono::steady_clock::time_point deadline) {
  auto waiter = std::make_shared<Waiter>();
  waiter->key = keyOf(account, channel);
  // A named initiation: GCC 12 mishandles lambda temporaries inside a co_await.
  auto initiate = [this, waiter, seen, deadline](auto handler) {
        using Handler = decltype(handler);
        // std::function needs a copyable target and the handler can only be moved, so it sits
        // behind a shared pointer.
        auto held = std::make_shared<std::optional<Handler>>(std::move(handler));
        auto executor = asio::get_associated_executor(**held);
        waiter->resume = [held, executor] {
          // Posting keeps the coroutine from running inside finishLocked, where its next call into
          // the hub would lock mutex_ again.
          asio::post(executor, [held]() mutable {
            Handler h = std::move(**held);
            held->reset();
            std::move(h)();
          });
        };
        std::lock_guard lock(mutex_);
        // Checked under the lock that wake takes: if the poll saw 4 and a wake has made it 5, it
        // resumes at once.
        if (stopping_ || generations_[waiter->key] != seen) {
          finishLocked(waiter);
          return;
        }
        waiters_[waiter->key].push_back(waiter);
        // The timer is only touched on its own strand, so a wake from any thread can cancel it.
        waiter->strand.emplace(asio::make_strand(io_));
        waiter->timer.emplace(*waiter->strand, deadline);
        // Queued while mutex_ is held, so the wait starts on the strand before a cancel that
        // finishLocked posts later.
        asio::post(*waiter->strand, [this, waiter] {
          waiter->timer->async_wait([this, waiter](boost::system::error_code) {
            std::lock_guard lock(mutex_);
            // A cancelled timer also runs this handler; by then the waiter is done and off the
            // list.
            if (waiter->done) return;
            auto& list = waiters_[waiter->key];
            list.remove(waiter);
            if (list.empty()) waiters_.erase(waiter->key);
            finishLocked(waiter);
          });
        });
      };
  co_await asio::async_initiate<const asio::use_awaitable_t<>&, void()>(std::move(initiate), asio::use_awaitable);
}

void WakeHub::wake(std::int64_t account, const std::string& channel) {
  std::lock_guard lock(mutex_);
  auto key = keyOf(account, channel);
  // Counts up even when nobody waits, which is how a poll still busy with its query learns of the
  // news.
  ++generations_[key];
  auto found = waiters_.find(key);
  if (found == waiters_.end()) return;
  auto list = std::move(found->second);
  waiters_.erase(found);
  for (auto& waiter : list) finishLocked(waiter);
}

void WakeHub::shutdown() {
  std::lock_guard lock(mutex_);
  stopping_ = true;
  auto all = std::move(waiters_);
  waiters_.clear();
  for (auto& [key, list] : all)
    for (auto& waiter : list) finishLocked(waiter);
}

bool WakeHub::stopping() const {
  std::lock_guard lock(mutex_);
  return stopping_;
}

bool WakeHub::hold(std::int64_t account, int limit) {
  std::lock_guard lock(mutex_);
  int& count = held_[account];
  if (count >= limit) return false;
  ++count;
  return true;
}

void WakeHub::release(std::int64_t account) {
  std::lock_guard lock(mutex_);
  // Dropping the entry at zero keeps the map from growing with idle accounts. Each call must match
  // a hold that returned true.
  if (--held_[account] <= 0) held_.erase(account);
}

}  // namespace mps
