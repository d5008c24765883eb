/*
 * Runs the command-line tool and reduces the run to success or one failure text. run_tovrik is the
 * coroutine side: it packs the arguments into a ToolBody and awaits it on the blocking pool, where
 * the body calls run_tovrik_blocking to find the tool, run it and judge its exit.
 */
#include "agents/tool_runner.hpp"

#include <fmt/format.h>

#include "agents/blocking.hpp"
#include "agents/failure_line.hpp"
#include "agents/tool_lookup.hpp"
#include "core/child_process.hpp"

namespace wenvara_ui_lib::agents {

namespace {

// Owns the arguments, so they last until the pool thread has used them; `runs` is only borrowed
// and must stay valid that long.
struct ToolBody {
  core::ChildRuns* runs;
  std::vector<std::string> args;
  std::expected<void, std::string> operator()() const { return run_tovrik_blocking(*runs, args); }
};

}  // namespace

std::string start_failure(const std::filesystem::path& tool, std::string_view why) {
  // A path may hold bytes that are not UTF-8, so it is converted before it enters the message.
  return fmt::format("running {}: {}", core::utf8_lossy(tool.string()), why);
}

std::expected<void, std::string> run_tovrik_blocking(core::ChildRuns& runs,
                                                     std::vector<std::string> args) {
  const auto tool = tovrik_binary();
  if (!tool) return std::unexpected(std::string(kToolMissing));
  auto run = core::run_child(runs, *tool, args);
  if (!run) return std::unexpected(start_failure(*tool, run.error()));
  if (run->succeeded()) return {};
  return std::unexpected(failure_line(run->err, "the command failed"));
}

asio::awaitable<std::expected<void, ipc::UiIpcError>> run_tovrik(core::Services& svc,
                                                                 std::vector<std::string> args,
                                                                 std::string_view code) {
  ToolBody body{&svc.runtime.children(), std::move(args)};
  auto outcome = co_await on_blocking_pool(svc.runtime, "task", std::move(body));
  if (!outcome) co_return std::unexpected(std::move(outcome.error()));
  // `code` labels only the body's own failure. It is read after the wait, so the caller's text
  // must still exist then.
  if (!*outcome) {
    co_return std::unexpected(
        ipc::UiIpcError::Daemon{std::string(code), std::move(outcome->error())});
  }
  co_return std::expected<void, ipc::UiIpcError>{};
}

}  // namespace wenvara_ui_lib::agents
