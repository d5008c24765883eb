#include "settings/commands.hpp"

#include <algorithm>
#include <array>
#include <cstdint>

#include "settings/user_config.hpp"

namespace wenvara_ui_lib::settings {
namespace {
struct SecondsArgs {
  std::uint32_t seconds = 0;
};
struct FlagArgs {
  bool value = false;
};
}  // namespace
}  // namespace wenvara_ui_lib::settings

template <>
struct tovrik_proto::codec::RecordTraits<wenvara_ui_lib::settings::SecondsArgs> {
  using A = wenvara_ui_lib::settings::SecondsArgs;
  static constexpr FieldDesc fields[] = {field<&A::seconds>("seconds", Presence::Required)};
  static constexpr RecordDesc desc{"struct SecondsArgs", fields};
};
template <>
struct tovrik_proto::codec::RecordTraits<wenvara_ui_lib::settings::FlagArgs> {
  using A = wenvara_ui_lib::settings::FlagArgs;
  static constexpr FieldDesc fields[] = {field<&A::value>("value", Presence::Required)};
  static constexpr RecordDesc desc{"struct FlagArgs", fields};
};

namespace wenvara_ui_lib::settings {
namespace {

using core::Null;
using core::Services;
using Saved = std::expected<Null, ipc::UiIpcError>;

// Load, change one field, write the whole record back: a setter never loses
// another field's stored value.
template <class Change>
Saved store(Change change) {
  UserConfig cfg = load();
  change(cfg);
  if (auto saved = save(cfg); !saved) {
    return std::unexpected(ipc::UiIpcError::Daemon{"config_write_failed", saved.error()});
  }
  return Null{};
}

// 0 turns the idle lock off; anything else lies between a minute and a day.
std::uint32_t clamp_idle_lock(std::uint32_t secs) {
  return secs == 0 ? 0 : std::clamp<std::uint32_t>(secs, 60, 86400);
}

std::expected<UserConfig, ipc::UiIpcError> get_user_config(core::NoArgs, Services&) {
  return load();
}

Saved set_idle_lock_timeout(SecondsArgs args, Services&) {
  return store([secs = clamp_idle_lock(args.seconds)](UserConfig& c) { c.idle_lock_secs = secs; });
}

Saved set_otp_live_window(SecondsArgs args, Services& svc) {
  const std::uint32_t secs = std::min<std::uint32_t>(args.seconds, 600);
  Saved saved = store([secs](UserConfig& c) { c.otp_live_window_secs = secs; });
  // Live codes granted under the old window end with it.
  if (saved) svc.grants.clear();
  return saved;
}

Saved set_breach_check_enabled(FlagArgs args, Services& svc) {
  Saved saved = store([on = args.value](UserConfig& c) { c.breach_check_enabled = on; });
  // Turning the check off forgets what it found; a failed save changes nothing.
  if (saved && !args.value) svc.breach_last.clear();
  return saved;
}

Saved set_screen_record_block(FlagArgs args, Services&) {
  return store([on = args.value](UserConfig& c) { c.screen_record_block = on; });
}

constexpr std::array kCommands = {
    core::command<&get_user_config>("get_user_config"),
    core::command<&set_idle_lock_timeout>("set_idle_lock_timeout"),
    core::command<&set_otp_live_window>("set_otp_live_window"),
    core::command<&set_breach_check_enabled>("set_breach_check_enabled"),
    core::command<&set_screen_record_block>("set_screen_record_block"),
};

}  // namespace

std::span<const core::Command> commands() {
  return kCommands;
}

}  // namespace wenvara_ui_lib::settings
