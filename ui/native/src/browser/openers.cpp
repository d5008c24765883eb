/*
 * Starts desktop programs that show a folder or a browser's extensions page. Both public openers
 * prepare one argument and a program lookup, then share `run_opener`, which starts the program and
 * judges how it ended. Every failure carries the code `open_failed`; only the text tells a failed
 * lookup, a failed start and a refusal apart.
 */
#include "browser/openers.hpp"

#include <array>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "core/spawn.hpp"

namespace wenvara_ui_lib::browser {
namespace {

using ipc::UiIpcError;

// Keyed by the setup library's browser ids; a browser added there without an entry here cannot be
// opened.
constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kLaunchers = {{
    {"chrome", "google-chrome"},
    {"chrome_beta", "google-chrome-beta"},
    {"chromium", "chromium"},
    {"edge", "microsoft-edge"},
    {"brave", "brave-browser"},
}};

// Starts `program` and judges it by its exit within the wait; `refused` is
// the text for a launcher that ended in failure.
std::expected<void, UiIpcError> run_opener(
    std::expected<std::filesystem::path, std::string> program, std::span<const std::string> args,
    std::string refused) {
  if (!program) return std::unexpected(UiIpcError::local("open_failed", program.error()));
  auto outcome = core::spawn_and_wait(*program, args, kOpenerWait);
  if (!outcome) return std::unexpected(UiIpcError::local("open_failed", outcome.error()));
  using State = core::LaunchOutcome::State;
  // A launcher still running after 2000 ms succeeds, as does one that exits with 0 sooner; an exit
  // with 3 gives the `refused` text.
  if (outcome->state == State::Running || (outcome->state == State::Exited && outcome->code == 0)) {
    return {};
  }
  return std::unexpected(UiIpcError::local("open_failed", std::move(refused)));
}

}  // namespace

std::optional<std::string_view> launcher_of(std::string_view browser_id) {
  for (const auto& [id, program] : kLaunchers) {
    if (id == browser_id) return program;
  }
  return std::nullopt;
}

std::expected<void, UiIpcError> reveal_folder(const std::filesystem::path& folder) {
  const std::array<std::string, 1> args{folder.string()};
  return run_opener(core::find_program("xdg-open"), args, "Finder could not reveal the folder");
}

std::expected<void, UiIpcError> open_extensions_page(const tovrik_browser_setup::Browser& browser) {
  const std::array<std::string, 1> args{"chrome://extensions"};
  auto launcher = launcher_of(browser.id);
  // A browser without a launcher takes the same path as a failed lookup, so `run_opener` reports
  // it and starts nothing.
  std::expected<std::filesystem::path, std::string> program =
      launcher ? core::find_program(*launcher)
               : std::unexpected(std::string(std::strerror(ENOENT)));
  return run_opener(std::move(program), args, fmt::format("could not open {}", browser.label));
}

}  // namespace wenvara_ui_lib::browser
