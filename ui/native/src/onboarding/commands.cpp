/*
 * Offers the test for first-time setup as the command `should_launch_onboarding`, which takes no
 * arguments and answers with a plain bool, never with an error.
 */
#include "onboarding/commands.hpp"

#include <array>

#include "onboarding/onboarding.hpp"

namespace wenvara_ui_lib::onboarding {
namespace {

std::expected<bool, core::TextError> should_launch_onboarding_cmd(core::NoArgs, core::Services&) {
  return should_launch_onboarding();
}

constexpr std::array kCommands = {
    core::command<&should_launch_onboarding_cmd>("should_launch_onboarding"),
};

}  // namespace

std::span<const core::Command> commands() {
  return kCommands;
}

}  // namespace wenvara_ui_lib::onboarding
