// Runs page commands headless, through the same dispatcher as the GUI.
//
//   wenvara-invoke [--window main|popover|quick-access] COMMAND [ARGS_JSON]
//   wenvara-invoke [--window ...] COMMAND ARGS_JSON -- COMMAND ARGS_JSON [-- ...]
//
// Each command prints one line: the result JSON or the error value. The
// commands of a sequence share one process and its state (one Services) and
// run one after another, each once the previous has answered. The exit code
// is the last command's: 0 answered with a result, 1 with an error. Usage
// errors exit 2 with a usage line on stderr before any command runs. There is
// no shell behind the invocation, so window commands find no window and do
// nothing.

#include <poll.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <expected>
#include <future>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "bridge/dispatcher.hpp"
#include "core/end_signals.hpp"
#include "core/invocation.hpp"
#include "core/services.hpp"
#include "core/stderr_print.hpp"
#include "tovrik_proto/json/reader.hpp"

namespace {

using wenvara_ui_lib::core::EndSignals;
using wenvara_ui_lib::core::Invocation;
using wenvara_ui_lib::core::print_stderr;
using wenvara_ui_lib::core::Reply;
using wenvara_ui_lib::core::ReplyChannel;
using wenvara_ui_lib::core::WindowLabel;

constexpr int kSucceeded = 0;
constexpr int kFailed = 1;
constexpr int kUsageError = 2;

constexpr std::string_view kUsage =
    "usage: wenvara-invoke [--window main|popover|quick-access] COMMAND [ARGS_JSON]\n"
    "       wenvara-invoke [--window main|popover|quick-access] COMMAND ARGS_JSON "
    "[-- COMMAND ARGS_JSON]...";

constexpr std::string_view kSeparator = "--";

struct Step {
  std::string command;
  std::string args_json = "{}";
};

struct Options {
  WindowLabel window = WindowLabel::Main;
  std::vector<Step> steps;
};

std::expected<Step, std::string> parse_step(std::span<char* const> words, bool args_required) {
  if (words.empty()) return std::unexpected("no command given");
  if (words[0][0] == '-') return std::unexpected(fmt::format("unknown option `{}`", words[0]));
  Step step{.command = words[0]};
  if (words.size() > 1)
    step.args_json = words[1];
  else if (args_required)
    return std::unexpected(fmt::format("`{}` needs its ARGS_JSON in a sequence", words[0]));
  if (words.size() > 2) return std::unexpected("too many arguments");
  return step;
}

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
  const auto rest = argv.subspan(i);
  const bool sequence =
      std::ranges::any_of(rest, [](const char* word) { return word == kSeparator; });
  auto begin = rest.begin();
  while (true) {
    const auto end =
        std::find_if(begin, rest.end(), [](const char* word) { return word == kSeparator; });
    auto step = parse_step(std::span<char* const>(begin, end), sequence);
    if (!step) return std::unexpected(step.error());
    options.steps.push_back(std::move(*step));
    if (end == rest.end()) break;
    begin = std::next(end);
  }
  return options;
}

int usage_error(std::string_view problem) {
  print_stderr("wenvara-invoke: {}\n{}\n", problem, kUsage);
  return kUsageError;
}

void print_line(std::string_view json) {
  std::fwrite(json.data(), 1, json.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// Runs one command and waits for its answer; returns its exit code.
int run_step(wenvara_ui_lib::core::Services& services, WindowLabel window, const Step& step,
             tovrik_proto::json::Document args) {
  // Only the reply channel holds the promise: an invocation dropped without
  // an answer then shows up as a broken promise instead of a hang.
  auto answered = std::make_shared<std::promise<Reply>>();
  std::future<Reply> reply = answered->get_future();
  wenvara_ui_lib::bridge::dispatch(
      wenvara_ui_lib::bridge::app_registry(), services,
      Invocation{
          .command = step.command,
          .args = std::move(args),
          .reply = ReplyChannel([answered](Reply r) { answered->set_value(std::move(r)); }),
          .caller = {.window = window, .shell = nullptr},
      });
  // Async commands answer from a worker thread.
  try {
    const Reply r = reply.get();
    print_line(r.json.view());
    return r.ok ? kSucceeded : kFailed;
  } catch (const std::future_error&) {
    print_stderr("wenvara-invoke: {} ended without a reply\n", step.command);
    return kFailed;
  }
}

// Waits for a request to end; then the tool runs in progress end with their
// process groups, which the signal itself does not reach, and the process
// ends by the signal's default action, as it did before it was caught.
void end_on_signal(const EndSignals& end_signals, wenvara_ui_lib::core::Services& services) {
  pollfd wake{end_signals.fd(), POLLIN, 0};
  while (::poll(&wake, 1, -1) <= 0) {
  }
  services.runtime.end_child_runs();
  std::fflush(stdout);
  std::fflush(stderr);
  // Still caught: the handler takes it as another request and ends the
  // process by it.
  std::raise(EndSignals::received());
}

int run(const Options& options, const EndSignals& end_signals) {
  // Every ARGS_JSON is checked before the first command runs, so a usage
  // error never leaves a sequence half done.
  std::vector<tovrik_proto::json::Document> args;
  for (const Step& step : options.steps) {
    auto parsed = tovrik_proto::json::parse_page_argument(step.args_json);
    if (!parsed) return usage_error(fmt::format("ARGS_JSON: {}", parsed.error().text()));
    args.push_back(std::move(*parsed));
  }
  // Never destroyed: a worker may still be unwinding the task that answered
  // when the process leaves.
  auto* services = new wenvara_ui_lib::core::Services;
  std::thread ender;
  if (end_signals.fd() >= 0)
    ender = std::thread(&end_on_signal, std::cref(end_signals), std::ref(*services));
  int code = kSucceeded;
  for (std::size_t i = 0; i < options.steps.size(); ++i)
    code = run_step(*services, options.window, options.steps[i], std::move(args[i]));
  // A request to end came while the commands ran (their answer may be that
  // they were stopped): the process ends by it, once the runs have ended.
  if (ender.joinable() && EndSignals::received() != 0) ender.join();  // does not return
  if (ender.joinable()) ender.detach();
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  // Caught before any worker starts; the runs end first (`end_on_signal`).
  const EndSignals end_signals;
  const auto options = parse_options(argc > 0 ? std::span<char* const>(argv + 1, argv + argc)
                                              : std::span<char* const>());
  if (!options) return usage_error(options.error());
  const int code = run(*options, end_signals);
  // A worker may still be unwinding the task that just answered; leave
  // without running static destructors underneath it.
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(code);
}
