/*
 * Answers each prompt with the Answer fixed at construction and logs its reason; the mutex guards
 * just the log, as nothing else changes later.
 */
#include "tovrik_presence/scripted_provider.hpp"

namespace tovrik_presence {

ScriptedProvider::ScriptedProvider(Answer answer, std::string failure)
    : answer_(answer), failure_(std::move(failure)) {}

PresenceCapability ScriptedProvider::capability() const {
  if (answer_ == Answer::Fail) return unavailable_capability();
  return {.available = true, .kind = PresenceKind::Passcode, .reason = std::nullopt};
}

PresenceAnswer ScriptedProvider::authenticate(std::string reason) const {
  {
    // Recorded before the answer is chosen, so declined and failing prompts are logged too.
    const std::lock_guard lock(mutex_);
    reasons_.push_back(std::move(reason));
  }
  switch (answer_) {
    case Answer::Confirm:
      return true;
    case Answer::Decline:
      return false;
    case Answer::Fail:
      break;
  }
  return std::unexpected(failure_);
}

std::vector<std::string> ScriptedProvider::reasons() const {
  // The copy is made under the lock, so later prompts do not alter it.
  const std::lock_guard lock(mutex_);
  return reasons_;
}

}  // namespace tovrik_presence
