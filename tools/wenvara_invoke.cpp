// Runs one page command headless, through the same dispatcher as the GUI.
//
//   wenvara-invoke [--window main|popover|quick-access] COMMAND [ARGS_JSON]
//
// Prints one line: the result JSON (exit 0) or the error value (exit 1).
// Usage errors exit 2 with a usage line on stderr. There is no shell behind
// the invocation, so window commands find no window and do nothing.

#include <cstdio>
#include <cstdlib>
#include <expected>
#include <future>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "bridge/dispatcher.hpp"
#include "core/invocation.hpp"
#include "core/services.hpp"
#include "tovrik_proto/json/reader.hpp"

namespace {

using wenvara_ui_lib::core::Invocation;
using wenvara_ui_lib::core::Reply;
using wenvara_ui_lib::core::ReplyChannel;
using wenvara_ui_lib::core::WindowLabel;

constexpr int kSucceeded = 0;
constexpr int kFailed = 1;
constexpr int kUsageError = 2;

constexpr std::string_view kUsage =
    "usage: wenvara-invoke [--window main|popover|quick-access] COMMAND [ARGS_JSON]";

struct Options {
  WindowLabel window = WindowLabel::Main;
  std::string command;
  std::string args_json = "{}";
};

std::expected<Options, std::string> parse_options(std::span<char* const> argv) {
  Options options;
  std::size_t i = 0;
  if (i < argv.size() && std::string_view(argv[i]) == "--window") {
    if (i + 1 == argv.size()) return std::unexpected("--window needs a window label");
    const auto label = wenvara_ui_lib::core::window_label_from_name(argv[i + 1]);
    if (!label) return std::unexpected(fmt::format("unknown window label `{}`", argv[i + 1]));
    options.window = *label;
    i += 2;
  }
  if (i == argv.size()) return std::unexpected("no command given");
  if (argv[i][0] == '-') return std::unexpected(fmt::format("unknown option `{}`", argv[i]));
  options.command = argv[i++];
  if (i < argv.size()) options.args_json = argv[i++];
  if (i < argv.size()) return std::unexpected("too many arguments");
  return options;
}

int usage_error(std::string_view problem) {
  fmt::print(stderr, "wenvara-invoke: {}\n{}\n", problem, kUsage);
  return kUsageError;
}

void print_line(std::string_view json) {
  std::fwrite(json.data(), 1, json.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

int run(const Options& options) {
  auto parsed = tovrik_proto::json::parse_page_argument(options.args_json);
  if (!parsed) return usage_error(fmt::format("ARGS_JSON: {}", parsed.error().text()));

  // Only the reply channel holds the promise: an invocation dropped without
  // an answer then shows up as a broken promise instead of a hang.
  auto answered = std::make_shared<std::promise<Reply>>();
  std::future<Reply> reply = answered->get_future();
  // Never destroyed: a worker may still be unwinding the task that answered
  // when the process leaves.
  auto* services = new wenvara_ui_lib::core::Services;
  wenvara_ui_lib::bridge::dispatch(
      wenvara_ui_lib::bridge::app_registry(), *services,
      Invocation{
          .command = options.command,
          .args = std::move(*parsed),
          .reply = ReplyChannel([answered](Reply r) { answered->set_value(std::move(r)); }),
          .caller = {.window = options.window, .shell = nullptr},
      });
  // Async commands answer from a worker thread.
  try {
    const Reply r = reply.get();
    print_line(r.json.view());
    return r.ok ? kSucceeded : kFailed;
  } catch (const std::future_error&) {
    fmt::print(stderr, "wenvara-invoke: {} ended without a reply\n", options.command);
    return kFailed;
  }
}

}  // namespace

int main(int argc, char** argv) {
  const auto options = parse_options(argc > 0 ? std::span<char* const>(argv + 1, argv + argc)
                                              : std::span<char* const>());
  if (!options) return usage_error(options.error());
  const int code = run(*options);
  // A worker may still be unwinding the task that just answered; leave
  // without running static destructors underneath it.
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(code);
}
