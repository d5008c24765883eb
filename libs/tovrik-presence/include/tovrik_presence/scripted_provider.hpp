#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "tovrik_presence/provider.hpp"

namespace tovrik_presence {

// A provider whose every prompt gets the same scripted answer, for tests of
// the gated commands. It keeps the reasons it was asked with.
class ScriptedProvider final : public PresenceProvider {
 public:
  enum class Answer : std::uint8_t { Confirm, Decline, Fail };

  // `failure` is the error text a failing prompt gives.
  explicit ScriptedProvider(Answer answer, std::string failure = std::string(unsupported_text));

  [[nodiscard]] PresenceCapability capability() const override;
  [[nodiscard]] PresenceAnswer authenticate(std::string reason) const override;

  // The reasons of every prompt so far, in order.
  [[nodiscard]] std::vector<std::string> reasons() const;

 private:
  Answer answer_;
  std::string failure_;
  mutable std::mutex mutex_;
  mutable std::vector<std::string> reasons_;
};

}  // namespace tovrik_presence
