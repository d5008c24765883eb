/*
 * Puts a secret on the clipboard and takes it off again after a delay. The write's change token
 * ties the delayed clear to that one write, and both clipboard calls run through try_blocking, so
 * the coroutines suspend while they wait.
 */
#include "clipboard/copy.hpp"

#include <utility>

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/steady_timer.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>

#include "clipboard/clipboard_host.hpp"
#include "core/stderr_print.hpp"

namespace wenvara_ui_lib::clipboard {

asio::awaitable<void> clear_after_delay(core::Services& svc, std::int64_t token) {
  asio::steady_timer timer(co_await asio::this_coro::executor, svc.clipboard_clear_delay);
  co_await timer.async_wait(asio::use_awaitable);
  auto clear = [&svc, token] { return clear_if_matches(svc.clipboard, token); };
  auto cleared = co_await core::try_blocking(svc.runtime, "clipboard", std::move(clear));
  // Two results are nested: the outer one fails when the blocking call does, the inner one when
  // the clipboard does.
  if (cleared && *cleared) co_return;
  const std::string failure = cleared ? cleared->error() : cleared.error();
  // The text describes the clipboard's failure, never its content.
  core::print_stderr("WARN backend clipboard auto-clear failed error={:?}\n", failure);
}

asio::awaitable<std::expected<std::int64_t, std::string>> copy_secret(
    core::Services& svc, const tovrik_proto::SecretString& text) {
  // Holds text by reference, so the caller keeps it alive until this coroutine finishes.
  auto write = [&svc, &text] { return write_secret(svc.clipboard, text.view()); };
  auto written = co_await core::try_blocking(svc.runtime, "clipboard", std::move(write));
  if (!written) co_return std::unexpected(std::move(written.error()));
  if (!*written) co_return std::unexpected(std::move(written->error()));
  const std::int64_t token = **written;
  // Detached, so the token is returned without waiting for the delay; svc must outlive the timer.
  asio::co_spawn(svc.runtime.io(), clear_after_delay(svc, token), asio::detached);
  co_return token;
}

}  // namespace wenvara_ui_lib::clipboard
