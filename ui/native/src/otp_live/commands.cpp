#include "otp_live/commands.hpp"

#include <array>

namespace wenvara_ui_lib::otp_live {
namespace {

// The page hid its codes: every live window ends.
std::expected<core::Null, core::TextError> otp_live_stop(core::NoArgs, core::Services& svc) {
  svc.grants.clear();
  return core::Null{};
}

constexpr std::array kCommands = {
    core::command<&otp_live_stop>("otp_live_stop"),
};

}  // namespace

std::span<const core::Command> commands() {
  return kCommands;
}

}  // namespace wenvara_ui_lib::otp_live
