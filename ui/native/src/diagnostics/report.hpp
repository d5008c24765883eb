#pragma once

#include <string>
#include <string_view>

#include "ipc/typed_calls.hpp"
#include "settings/user_config.hpp"
#include "tovrik_presence/capability.hpp"

// The support report: build, daemon state, presence capability and two
// settings. It carries no secret and no secret name.

namespace wenvara_ui_lib::diagnostics {

struct ReportInputs {
  std::string generated_at;
  std::string_view ui_version;
  ipc::VaultStatusView status;
  tovrik_presence::PresenceCapability presence;
  settings::UserConfig config;
};

// The operating system and processor the program was built for.
[[nodiscard]] std::string_view build_os();
[[nodiscard]] std::string_view build_arch();

// Two-space indented JSON, every object's keys in byte order, no final line
// feed.
[[nodiscard]] std::string report_text(const ReportInputs& in);

}  // namespace wenvara_ui_lib::diagnostics
