#pragma once

#include <chrono>
#include <map>

namespace tovrik_ipc::detail {

// Bounds one exchange in time without a timer of its own: one watcher thread,
// shared by every exchange in the process, sleeps until the earliest deadline
// and shuts down the sockets whose time is up, which ends whatever operation
// is pending on them. Arming costs a lock and, only when this deadline is the
// new earliest, a wake-up of the watcher.
//
// The descriptor must stay open for the life of this object: the watcher may
// shut it down at any moment until the destructor has returned.
class Deadline {
 public:
  using Clock = std::chrono::steady_clock;

  Deadline(int fd, Clock::duration timeout);
  ~Deadline();
  Deadline(const Deadline&) = delete;
  Deadline& operator=(const Deadline&) = delete;

  // Stops watching; after it, expired() is final.
  void disarm() noexcept;
  // Whether the watcher shut the socket down. Read it after disarm().
  [[nodiscard]] bool expired() const noexcept { return expired_; }

 private:
  friend class DeadlineWatch;
  using Queue = std::multimap<Clock::time_point, Deadline*>;

  int fd_;
  bool armed_ = false;
  bool expired_ = false;
  Queue::iterator entry_;
};

}  // namespace tovrik_ipc::detail
