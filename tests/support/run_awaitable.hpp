#pragma once

#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include <asio/awaitable.hpp>
#include <asio/co_spawn.hpp>
#include <asio/io_context.hpp>
#include <asio/use_future.hpp>

namespace wenvara_test {

// Runs one coroutine to completion on `context`, served by the calling thread
// and `threads - 1` more. The context is restarted first, so one context can
// serve many runs in turn. The result is passed out through an optional,
// since co_spawn needs default-constructible results and a Client is not.
template <class T>
T run(asio::io_context& context, asio::awaitable<T> task, int threads = 1) {
  context.restart();
  std::optional<T> result;
  auto done = asio::co_spawn(
      context,
      [&result, task = std::move(task)]() mutable -> asio::awaitable<void> {
        result.emplace(co_await std::move(task));
      },
      asio::use_future);
  std::vector<std::jthread> workers;
  for (int i = 1; i < threads; ++i)
    workers.emplace_back([&context] { context.run(); });
  context.run();
  workers.clear();
  done.get();
  return std::move(*result);
}

// The same on a private io_context.
template <class T>
T run(asio::awaitable<T> task, int threads = 1) {
  asio::io_context context;
  return run(context, std::move(task), threads);
}

}  // namespace wenvara_test
