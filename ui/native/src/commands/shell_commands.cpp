/*
 * Answers the page's settings commands and two status queries, all synchronously. Each setter
 * reads its one argument, brings it into range where a range applies, and hands a small change
 * function to store, which does the load and save. Nothing is cached here: every get and every set
 * loads the config again.
 */
#include <algorithm>
#include <array>
#include <cstdint>

#include "bridge/args.hpp"
#include "bridge/commands.hpp"
#include "config/user_config.hpp"
#include "ipc/ui_ipc_error.hpp"
#include "onboarding.hpp"
#include "otp_live/grants.hpp"
#include "shell/quick_access_chord.hpp"
#include "tovrik_proto/codec/codec.hpp"

namespace wenvara_ui_lib::bridge {
namespace {

using config::UserConfig;

Reply arg_failed(const ArgError& e) {
  return Reply::error_text(e.text);
}

// Load, change one field, write the whole record back: a setter never loses
// another field's stored value.
template <class Change>
Reply store(Change change) {
  UserConfig cfg = config::load();
  change(cfg);
  // A failed save is reported to the page as a daemon-style error with the code
  // config_write_failed, and the changed copy is simply dropped.
  if (auto saved = config::save(cfg); !saved) {
    return Reply::error(
        ipc::UiIpcError(ipc::UiIpcError::Daemon{"config_write_failed", saved.error()})
            .page_object());
  }
  return Reply::null();
}

// 0 turns the idle lock off; anything else lies between a minute and a day.
std::uint32_t clamp_idle_lock(std::uint32_t secs) {
  // Zero is tested first because the clamp would turn it into 60. So 0 stays 0, 30 becomes 60, 900
  // stays 900 and 100000 becomes 86400.
  return secs == 0 ? 0 : std::clamp<std::uint32_t>(secs, 60, 86400);
}

Reply get_user_config(const Invocation&) {
  return Reply::success(tovrik_proto::codec::to_json(config::load()));
}

Reply set_idle_lock_timeout(const Invocation& inv) {
  auto seconds = required_arg<std::uint32_t>(inv, "seconds");
  if (!seconds) return arg_failed(seconds.error());
  return store([secs = clamp_idle_lock(*seconds)](UserConfig& c) { c.idle_lock_secs = secs; });
}

Reply set_otp_live_window(const Invocation& inv) {
  auto seconds = required_arg<std::uint32_t>(inv, "seconds");
  if (!seconds) return arg_failed(seconds.error());
  // Capped at ten minutes with no lower bound: 900 is stored as 600, while 0 is stored as 0.
  const std::uint32_t secs = std::min<std::uint32_t>(*seconds, 600);
  // The reply is kept rather than returned at once, because the live codes may be dropped only
  // after the new window has been saved. If the save fails, the old window still holds and so do
  // its grants.
  Reply reply = store([secs](UserConfig& c) { c.otp_live_window_secs = secs; });
  // Live codes granted under the old window end with it.
  if (reply.ok) otp_live::clear();
  return reply;
}

Reply set_breach_check_enabled(const Invocation& inv) {
  auto value = required_arg<bool>(inv, "value");
  if (!value) return arg_failed(value.error());
  // Once the breach check exists, a successful save of false also empties
  // its last snapshot here.
  return store([on = *value](UserConfig& c) { c.breach_check_enabled = on; });
}

Reply set_screen_record_block(const Invocation& inv) {
  auto value = required_arg<bool>(inv, "value");
  if (!value) return arg_failed(value.error());
  return store([on = *value](UserConfig& c) { c.screen_record_block = on; });
}

Reply should_launch_onboarding_cmd(const Invocation&) {
  return Reply::success(tovrik_proto::codec::to_json(should_launch_onboarding()));
}

Reply quick_access_shortcut_status(const Invocation&) {
  return Reply::success(tovrik_proto::codec::to_json(quick_access_active_shortcut()));
}

constexpr std::array kShellCommands = {
    CommandEntry{.name = "get_user_config", .sync = &get_user_config},
    CommandEntry{.name = "set_idle_lock_timeout", .sync = &set_idle_lock_timeout},
    CommandEntry{.name = "set_otp_live_window", .sync = &set_otp_live_window},
    CommandEntry{.name = "set_breach_check_enabled", .sync = &set_breach_check_enabled},
    CommandEntry{.name = "set_screen_record_block", .sync = &set_screen_record_block},
    CommandEntry{.name = "should_launch_onboarding", .sync = &should_launch_onboarding_cmd},
    CommandEntry{.name = "quick_access_shortcut_status", .sync = &quick_access_shortcut_status},
};

}  // namespace

// The span points at a constant array with static storage, so it stays valid for the whole run of
// the program.
std::span<const CommandEntry> shell_commands() {
  return kShellCommands;
}

}  // namespace wenvara_ui_lib::bridge
