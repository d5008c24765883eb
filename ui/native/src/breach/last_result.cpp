/*
 * Keeps the remembered breach result up to date, with one mutex guarding each access to the
 * snapshot.
 */
#include "breach/last_result.hpp"

#include <algorithm>
#include <utility>

namespace wenvara_ui_lib::breach {

void merge(BreachSnapshot& snapshot, std::span<const tovrik_proto::ipc::BreachFinding> results,
           std::string checked_at) {
  // The run is reduced to one count per name first. Rows of 5 and then 0 for one name give 5;
  // applied one by one, the later 0 would erase the entry.
  tovrik_proto::SeededMap<std::string, std::uint64_t> highest;
  for (const tovrik_proto::ipc::BreachFinding& row : results) {
    std::uint64_t& h = highest[row.name];
    h = std::max(h, row.pwned_count);
  }
  for (auto& [name, count] : highest) {
    if (count > 0) {
      snapshot.pwned.insert_or_assign(name, count);
    } else {
      snapshot.pwned.erase(name);
    }
  }
  snapshot.checked_at = std::move(checked_at);
}

void LastResult::record(std::span<const tovrik_proto::ipc::BreachFinding> results,
                        std::string checked_at) {
  const std::lock_guard lock(mutex_);
  merge(snapshot_, results, std::move(checked_at));
}

void LastResult::clear() {
  const std::lock_guard lock(mutex_);
  snapshot_ = BreachSnapshot{};
}

BreachSnapshot LastResult::snapshot() const {
  // The copy is complete before the lock is released.
  const std::lock_guard lock(mutex_);
  return snapshot_;
}

}  // namespace wenvara_ui_lib::breach
