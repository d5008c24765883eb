/*
 * Keeps one PolkitProvider with default options, built on first use, and forwards the free
 * capability and authenticate functions to it.
 */
#include "tovrik_presence/provider.hpp"

#include "tovrik_presence/polkit_provider.hpp"

namespace tovrik_presence {

const PresenceProvider& system_provider() {
  static const PolkitProvider provider;
  return provider;
}

PresenceCapability capability() {
  return system_provider().capability();
}

PresenceAnswer authenticate(std::string reason) {
  return system_provider().authenticate(std::move(reason));
}

}  // namespace tovrik_presence
