/*
 * Answers the page's browser setup commands: each checks what it needs first, then hands file
 * system or process work to the blocking pool through `on_pool`. A job can fail in two layers: an
 * exception becomes text in the outer result, while an opener's own error stays in the inner one,
 * and `to_null` flattens both. The table at the end ties each function to the name it is called
 * by.
 */
#include "browser/commands.hpp"

#include <array>
#include <exception>
#include <string>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "browser/bundled_paths.hpp"
#include "browser/openers.hpp"
#include "browser/setup_status.hpp"
#include "tovrik_browser_setup/browser.hpp"

namespace wenvara_ui_lib::browser {
namespace {

struct BrowserArgs {
  std::string browser;
};

}  // namespace
}  // namespace wenvara_ui_lib::browser

namespace tovrik_proto::codec {
// A specialisation must be declared in a namespace enclosing its template, so the anonymous
// namespace is closed above and reopened below.
template <>
struct RecordTraits<wenvara_ui_lib::browser::BrowserArgs> {
  using A = wenvara_ui_lib::browser::BrowserArgs;
  static constexpr FieldDesc fields[] = {field<&A::browser>("browser", Presence::Required)};
  static constexpr RecordDesc desc{"struct BrowserArgs", fields};
};
}  // namespace tovrik_proto::codec

namespace wenvara_ui_lib::browser {
namespace {

using core::Null;
using core::Services;
using core::Task;
using ipc::UiIpcError;

// Runs blocking work on the pool; a job that failed gives the failure's text.
template <class F>
asio::awaitable<std::expected<std::invoke_result_t<F&>, std::string>> on_pool(Services& svc,
                                                                              F work) {
  // Keeps the exception alive past the handler, so its text is made after the catch block has
  // ended.
  std::exception_ptr failure;
  try {
    co_return co_await core::run_blocking(svc.runtime, std::move(work));
  } catch (...) {
    failure = std::current_exception();
  }
  co_return std::unexpected(core::describe_failure(failure));
}

// The outer layer is tested first because `*r` may only be read when it holds a value. A job that
// threw becomes `internal`; an opener's error, such as `open_failed`, passes unchanged.
std::expected<Null, UiIpcError> to_null(
    std::expected<std::expected<void, UiIpcError>, std::string> r) {
  if (!r) return std::unexpected(UiIpcError::local("internal", std::move(r.error())));
  if (!*r) return std::unexpected(std::move(r->error()));
  return Null{};
}

Task<BrowserSetupStatus> browser_setup_status(core::NoArgs, Services& svc) {
  auto home = home_for_browser();
  if (!home) co_return std::unexpected(std::move(home.error()));
  // The job owns its paths, so it borrows nothing from this frame. A missing host or extension
  // path goes in as an empty optional and is reported in the status, not as an error.
  auto work = [home = std::move(*home), host = bundled_browser_host(),
               extension = bundled_extension_dir()] {
    return collect_status(home, host, extension);
  };
  auto status = co_await on_pool(svc, std::move(work));
  if (!status) {
    // `collect_status` returns a plain value, so there is no inner error to unwrap here.
    co_return std::unexpected(UiIpcError::local(
        "internal", fmt::format("browser status task failed: {}", status.error())));
  }
  co_return std::move(*status);
}

Task<Null> browser_setup_install(core::NoArgs, Services&) {
  co_return std::unexpected(UiIpcError::local("browser_unsupported_platform",
                                              "browser autofill is macOS-only in this version"));
}

Task<Null> browser_reveal_extension_folder(core::NoArgs, Services& svc) {
  auto folder = bundled_extension_dir();
  std::error_code ec;
  // With `ec` a missing or unreadable path answers false and does not throw, so it ends in the
  // same error as an unknown folder.
  if (!folder || !std::filesystem::is_directory(*folder, ec)) {
    co_return std::unexpected(
        UiIpcError::local("extension_missing", "the extension is not bundled"));
  }
  auto work = [folder = std::move(*folder)] { return reveal_folder(folder); };
  co_return to_null(co_await on_pool(svc, std::move(work)));
}

Task<Null> browser_open_extensions_page(BrowserArgs args, Services& svc) {
  const tovrik_browser_setup::Browser* row = tovrik_browser_setup::browser(args.browser);
  if (row == nullptr) {
    co_return std::unexpected(
        UiIpcError::local("bad_argument", fmt::format("unknown browser `{}`", args.browser)));
  }
  // Only the row's pointer goes to the pool, so the row must outlive the job. The page's text
  // merely selects a row and is not passed on to the launcher.
  auto work = [row] { return open_extensions_page(*row); };
  co_return to_null(co_await on_pool(svc, std::move(work)));
}

constexpr std::array kCommands = {
    core::command<&browser_setup_status>("browser_setup_status"),
    core::command<&browser_setup_install>("browser_setup_install"),
    core::command<&browser_reveal_extension_folder>("browser_reveal_extension_folder"),
    core::command<&browser_open_extensions_page>("browser_open_extensions_page"),
};

}  // namespace

std::span<const core::Command> commands() {
  return kCommands;
}

}  // namespace wenvara_ui_lib::browser
