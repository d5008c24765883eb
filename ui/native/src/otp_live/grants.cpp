/*
 * Keeps time-limited grants for (name, field) pairs in a vector behind a mutex, and computes Unix
 * expiry times. `grant` turns a duration into a fixed end, and `remaining` turns that end back
 * into the time left.
 */
#include "otp_live/grants.hpp"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "core/panic_log.hpp"

namespace wenvara_ui_lib::otp_live {
namespace {

bool same_pair(const Grant& g, std::string_view name, std::string_view field) {
  return g.name == name && g.field == field;
}

Clock::time_point checked_end(Clock::time_point now, Clock::duration ttl) {
  // Comparing with the room left avoids the overflow that adding first could cause. With a maximum
  // of 100 and `now` at 90, a `ttl` of 10 passes and 11 aborts.
  if (ttl > Clock::time_point::max() - now) {
    core::record_panic_evidence("live code grant end overflows the steady clock");
    std::abort();
  }
  return now + ttl;
}

}  // namespace

void GrantStore::clear() {
  std::lock_guard lock(mutex_);
  grants_.clear();
}

void GrantStore::grant(std::string_view name, std::string_view field, Clock::duration ttl) {
  std::lock_guard lock(mutex_);
  const Clock::time_point now = now_();
  // Erasing the pair's old entry before the push keeps at most one grant per pair.
  std::erase_if(grants_,
                [&](const Grant& g) { return g.until <= now || same_pair(g, name, field); });
  if (ttl == Clock::duration::zero()) return;
  grants_.push_back(Grant{std::string(name), std::string(field), checked_end(now, ttl)});
}

void GrantStore::revoke(std::string_view name, std::string_view field) {
  std::lock_guard lock(mutex_);
  std::erase_if(grants_, [&](const Grant& g) { return same_pair(g, name, field); });
}

std::optional<Clock::duration> GrantStore::remaining(std::string_view name,
                                                     std::string_view field) {
  std::lock_guard lock(mutex_);
  const Clock::time_point now = now_();
  // Pruning and the subtraction below use the same `now`, so a returned duration is always above
  // zero.
  std::erase_if(grants_, [&](const Grant& g) { return g.until <= now; });
  const auto it =
      std::ranges::find_if(grants_, [&](const Grant& g) { return same_pair(g, name, field); });
  if (it == grants_.end()) return std::nullopt;
  return it->until - now;
}

std::size_t GrantStore::size() const {
  std::lock_guard lock(mutex_);
  return grants_.size();
}

std::uint64_t expires_at_unix(std::chrono::system_clock::time_point now, std::uint64_t seconds) {
  const auto since_epoch =
      std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
  const std::uint64_t base = since_epoch < 0 ? 0 : static_cast<std::uint64_t>(since_epoch);
  constexpr std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
  // The subtraction cannot wrap, unlike the sum: with `base` at max - 5, 10 seconds gives max and
  // 5 gives exactly max.
  return seconds > max - base ? max : base + seconds;
}

}  // namespace wenvara_ui_lib::otp_live
