/*
 * Gives the page two breach commands that share svc.breach_last: one runs a new check and records
 * its rows there, the other reads what is remembered. A finished check is therefore visible to the
 * next read without another daemon request.
 */
#include "breach/commands.hpp"

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "breach/check.hpp"
#include "breach/last_result.hpp"

namespace wenvara_ui_lib::breach {
namespace {
struct CheckArgs {
  std::optional<std::vector<std::string>> names;
};
}  // namespace
}  // namespace wenvara_ui_lib::breach

template <>
struct tovrik_proto::codec::RecordTraits<wenvara_ui_lib::breach::CheckArgs> {
  using A = wenvara_ui_lib::breach::CheckArgs;
  // Leaving the key out gives no list, which run takes as every secret.
  static constexpr FieldDesc fields[] = {field<&A::names>("names", Presence::Optional)};
  static constexpr RecordDesc desc{"struct CheckArgs", fields};
};

namespace wenvara_ui_lib::breach {
namespace {

using core::Services;
using ipc::UiIpcError;

asio::awaitable<std::expected<BreachCheckResult, UiIpcError>> breach_check(CheckArgs args,
                                                                           Services& svc) {
  co_return co_await run(svc.daemon, svc.breach_last, std::move(args.names));
}

// Needs no coroutine, since it only copies the remembered snapshot and never waits for the daemon.
std::expected<BreachSnapshot, UiIpcError> breach_last(core::NoArgs, Services& svc) {
  return svc.breach_last.snapshot();
}

constexpr std::array kCommands = {
    core::command<&breach_check>("breach_check"),
    core::command<&breach_last>("breach_last"),
};

}  // namespace

std::span<const core::Command> commands() {
  return kCommands;
}

}  // namespace wenvara_ui_lib::breach
