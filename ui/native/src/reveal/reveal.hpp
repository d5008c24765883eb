#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>

#include <asio/awaitable.hpp>

#include "core/services.hpp"
#include "ipc/ui_ipc_error.hpp"
#include "reveal/reveal_result.hpp"

namespace wenvara_ui_lib::reveal {

struct RevealArgs {
  std::string name;
  std::string reason;  // for the presence prompt only; never sent
  bool copy_to_clipboard = false;
  std::optional<std::string> field;  // none: the secret's own value
  bool live_only = false;            // succeed only inside a live window
};

// Reveals a value for display or copies it to the clipboard. The presence
// prompt comes first, unless this is the re-reveal of a one-time-code field
// inside its live window; a copy is cleared again after a while if the
// clipboard still holds it.
asio::awaitable<std::expected<RevealResultView, ipc::UiIpcError>> reveal_secret(core::Services& svc,
                                                                                RevealArgs args);

}  // namespace wenvara_ui_lib::reveal
