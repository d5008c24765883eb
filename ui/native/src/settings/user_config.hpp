#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>

#include "tovrik_proto/codec/record.hpp"

namespace wenvara_ui_lib::settings {

// The application's own settings. The daemon reads the same file (it applies
// the idle-lock time when it starts), so keys and types are shared with it.
struct UserConfig {
  bool screen_record_block = false;
  std::uint32_t idle_lock_secs = 900;  // 0: never lock
  std::uint32_t otp_live_window_secs = 90;
  bool breach_check_enabled = false;

  friend bool operator==(const UserConfig&, const UserConfig&) = default;
};

// `config.json` in `TOVRIK_VAULT_DIR` when that is set and valid UTF-8 (used
// verbatim, so the empty value means the working directory), else in the tool
// folder; none without a profile folder. Decided afresh on every call.
[[nodiscard]] std::optional<std::filesystem::path> config_path();

// The stored settings. Never fails: a missing, unreadable or invalid file (a
// wrong type, a repeated key, trailing text) gives the whole defaults record.
// Values are not clamped here.
[[nodiscard]] UserConfig load();

// Replaces the settings file atomically (temporary file, flush, rename). An
// existing file that does not parse is kept first as `config.json.bak`, so a
// hand-edited file is never lost to the defaults. Once saved, the temporary
// files of saves that were cut short go (`remove_stray_temp_files`). The
// error is a text for the page.
[[nodiscard]] std::expected<void, std::string> save(const UserConfig& config);

// Removes the temporary files that saves of the settings file or its backup
// left when they were cut short (the process ended between creating and
// renaming one): only regular files of this user named as a save names
// them, and only those not changed for a minute, so a save in progress in
// another process keeps its own. The program's start calls it too.
void remove_stray_temp_files();

}  // namespace wenvara_ui_lib::settings

namespace tovrik_proto::codec {

// Every key may be missing (it keeps its default), so the array form never
// runs short.
template <>
struct RecordTraits<wenvara_ui_lib::settings::UserConfig> {
  using C = wenvara_ui_lib::settings::UserConfig;
  static constexpr FieldDesc fields[] = {
      field<&C::screen_record_block>("screen_record_block", Presence::Defaulted),
      field<&C::idle_lock_secs>("idle_lock_secs", Presence::Defaulted),
      field<&C::otp_live_window_secs>("otp_live_window_secs", Presence::Defaulted),
      field<&C::breach_check_enabled>("breach_check_enabled", Presence::Defaulted),
  };
  static constexpr RecordDesc desc{"struct UserConfig", fields};
};

}  // namespace tovrik_proto::codec
