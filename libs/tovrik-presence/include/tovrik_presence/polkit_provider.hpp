#pragma once

#include <chrono>
#include <string>

#include "tovrik_presence/provider.hpp"

namespace tovrik_presence {

// The action our policy file declares; polkit asks the user's own password for it.
inline constexpr std::string_view presence_action_id = "org.wenvara.presence.confirm";

// Asks polkit to authenticate the user for the presence action. Without a
// reachable polkit authority or without the action it gives the fixed
// "unsupported" answers.
class PolkitProvider final : public PresenceProvider {
 public:
  struct Options {
    std::string action_id = std::string(presence_action_id);
    // Bounds each exchange with the authority outside the prompt, so a bus
    // without a live authority cannot stall a blocking-pool thread.
    std::chrono::milliseconds probe_timeout{3000};
    // Bounds the wait for the user's answer; an unattended prompt is withdrawn.
    std::chrono::milliseconds answer_timeout{std::chrono::minutes(5)};
  };

  PolkitProvider() = default;
  explicit PolkitProvider(Options options) : options_(std::move(options)) {}

  [[nodiscard]] PresenceCapability capability() const override;
  [[nodiscard]] PresenceAnswer authenticate(std::string reason) const override;

 private:
  Options options_;
};

}  // namespace tovrik_presence
