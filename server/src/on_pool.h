#pragma once
// Runs blocking work (the database, password hashes) on the worker pool and resumes the
// calling coroutine on its own executor with the result or the failure.

#include <utility>
#include <boost/asio.hpp>

#include <exception>
#include <type_traits>

namespace mps {

namespace asio = boost::asio;

template <class R>
struct PoolSignature {
  using type = void(std::exception_ptr, R);
};
template <>
struct PoolSignature<void> {
  using type = void(std::exception_ptr);
};

// Not a coroutine itself: GCC 12 destroys by-value coroutine parameters twice.
template <class F, class R = std::invoke_result_t<F&>>
auto onPool(asio::thread_pool& pool, F work) {
  using Signature = typename PoolSignature<R>::type;
  return asio::async_initiate<const asio::use_awaitable_t<>&, Signature>(
      [&pool](auto handler, F work) {
        asio::post(pool, [work = std::move(work), handler = std::move(handler)]() mutable {
          auto executor = asio::get_associated_executor(handler);
          if constexpr (std::is_void_v<R>) {
            std::exception_ptr failure;
            try {
              work();
            } catch (...) {
              failure = std::current_exception();
            }
            asio::post(executor, [handler = std::move(handler), failure]() mutable { std::move(handler)(failure); });
          } else {
            std::exception_ptr failure;
            R result{};
            try {
              result = work();
            } catch (...) {
              failure = std::current_exception();
            }
            asio::post(executor, [handler = std::move(handler), failure, result = std::move(result)]() mutable {
              std::move(handler)(failure, std::move(result));
            });
          }
        });
      },
      asio::use_awaitable, std::move(work));
}

}  // namespace mps
