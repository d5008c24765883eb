/*
 * Offers the page one command that awaits the update check; a check that could not be made shows
 * in the status, not as an error.
 */
#include "update/commands.hpp"

#include <array>

#include "update/check.hpp"

namespace wenvara_ui_lib::update {
namespace {

asio::awaitable<std::expected<UpdateStatus, ipc::UiIpcError>> check_for_update(
    core::NoArgs, core::Services& svc) {
  co_return co_await check(svc);
}

constexpr std::array kCommands = {
    core::command<&check_for_update>("check_for_update"),
};

}  // namespace

std::span<const core::Command> commands() {
  return kCommands;
}

}  // namespace wenvara_ui_lib::update
