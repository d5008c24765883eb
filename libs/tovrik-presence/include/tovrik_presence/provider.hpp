#pragma once

#include <expected>
#include <string>

#include "tovrik_presence/capability.hpp"

namespace tovrik_presence {

// The user's answer to a presence prompt: true when confirmed, false when
// declined, or the text saying why no prompt could be shown.
using PresenceAnswer = std::expected<bool, std::string>;

// Where the presence check comes from. The application holds the system's
// provider; tests hand the gated commands a scripted one instead.
class PresenceProvider {
 public:
  virtual ~PresenceProvider() = default;

  // Returns at once or after a short, bounded look at the platform.
  [[nodiscard]] virtual PresenceCapability capability() const = 0;

  // Shows the prompt with the reason and waits for the answer. Blocks: call it
  // only from the blocking pool.
  [[nodiscard]] virtual PresenceAnswer authenticate(std::string reason) const = 0;
};

// The provider of this platform (polkit), shared by the whole program.
[[nodiscard]] const PresenceProvider& system_provider();

// The system provider's answers.
[[nodiscard]] PresenceCapability capability();
[[nodiscard]] PresenceAnswer authenticate(std::string reason);

}  // namespace tovrik_presence
