#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace wenvara_ui_lib::otp_live {

// Live windows are measured on the steady clock, so a wall-clock change can
// neither extend nor cut short a window.
using Clock = std::chrono::steady_clock;

// One live one-time-code grant: while `until` lies ahead, the page may fetch
// the next codes of (name, field) without a new presence prompt.
struct Grant {
  std::string name;   // compared byte for byte
  std::string field;  // compared byte for byte
  Clock::time_point until;
};

// Grants held in memory only, behind their own lock. Each operation takes the
// lock for itself and holds nothing else, so callers never nest it with
// another lock. Expired grants are pruned lazily by `grant` and `remaining`.
class GrantStore {
 public:
  using Now = std::function<Clock::time_point()>;

  GrantStore() = default;
  // Tests inject their own clock.
  explicit GrantStore(Now now) : now_(std::move(now)) {}

  GrantStore(const GrantStore&) = delete;
  GrantStore& operator=(const GrantStore&) = delete;

  // Drops every grant: the page hid its codes, the vault was locked or the
  // daemon answered "locked", or the live window setting changed.
  void clear();
  // Replaces the grant of (name, field) by one ending `ttl` from now; a zero
  // `ttl` only removes it. An end the clock cannot represent stops the process.
  void grant(std::string_view name, std::string_view field, Clock::duration ttl);
  // Removes the grant of (name, field); other grants stay, expired or not.
  void revoke(std::string_view name, std::string_view field);
  // Time left on the grant of (name, field); none when there is no live one.
  [[nodiscard]] std::optional<Clock::duration> remaining(std::string_view name,
                                                         std::string_view field);

  // Grants held, expired ones not yet pruned included.
  [[nodiscard]] std::size_t size() const;

 private:
  Now now_ = [] { return Clock::now(); };
  mutable std::mutex mutex_;
  std::vector<Grant> grants_;
};

// The wall clock's Unix time in whole seconds plus `seconds`, saturating at
// the largest value; a clock before 1970 counts as 0. Takes no lock.
[[nodiscard]] std::uint64_t expires_at_unix(std::chrono::system_clock::time_point now,
                                            std::uint64_t seconds);

}  // namespace wenvara_ui_lib::otp_live
