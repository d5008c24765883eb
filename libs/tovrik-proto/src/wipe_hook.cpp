/*
 * In test builds, keeps one process-wide observer and passes it each block and size reported as
 * released, if one is set.
 */
#include "tovrik_proto/secret_string.hpp"

#ifdef WENVARA_TEST_HOOKS

#include <atomic>

namespace tovrik_proto::wipe_hook {
namespace {
std::atomic<Observer> current{nullptr};
}  // namespace

void set_observer(Observer observer) noexcept {
  current.store(observer);
}

void released(const char* block, std::size_t size) noexcept {
  if (const Observer o = current.load()) o(block, size);
}

}  // namespace tovrik_proto::wipe_hook

#endif
