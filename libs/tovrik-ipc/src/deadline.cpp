#include "deadline.hpp"

#include <sys/socket.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace tovrik_ipc::detail {

class DeadlineWatch {
 public:
  // Never destroyed: exchanges may still run while static objects are torn
  // down at exit, and the watcher thread must not outlive its state.
  static DeadlineWatch& instance() {
    static auto* watch = new DeadlineWatch;
    return *watch;
  }

  void arm(Deadline& d, Deadline::Clock::time_point at) {
    bool earlier = false;
    {
      const std::lock_guard lock(mutex_);
      d.entry_ = queue_.emplace(at, &d);
      d.armed_ = true;
      earlier = at < wakes_at_;
      if (earlier) wakes_at_ = at;
    }
    if (earlier) wake_.notify_one();
  }

  // The watcher is not woken: at worst it looks once for nothing.
  void disarm(Deadline& d) noexcept {
    const std::lock_guard lock(mutex_);
    if (!d.armed_) return;
    queue_.erase(d.entry_);
    d.armed_ = false;
  }

 private:
  DeadlineWatch() {
    std::thread([this] { watch(); }).detach();
  }

  [[noreturn]] void watch() {
    std::unique_lock lock(mutex_);
    for (;;) {
      const auto now = Deadline::Clock::now();
      while (!queue_.empty() && queue_.begin()->first <= now) {
        Deadline& d = *queue_.begin()->second;
        // Ends the pending read or write at once; the exchange sees the
        // flag when it finishes and reports the time-out.
        ::shutdown(d.fd_, SHUT_RDWR);
        d.expired_ = true;
        d.armed_ = false;
        queue_.erase(queue_.begin());
      }
      if (queue_.empty()) {
        wakes_at_ = Deadline::Clock::time_point::max();
        wake_.wait(lock);
      } else {
        wakes_at_ = queue_.begin()->first;
        const auto until = wakes_at_;
        wake_.wait_until(lock, until);
      }
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  Deadline::Queue queue_;
  // When the watcher looks next; an earlier deadline has to wake it.
  Deadline::Clock::time_point wakes_at_ = Deadline::Clock::time_point::max();
};

namespace {

// now + timeout, held at the clock's end instead of overflowing.
Deadline::Clock::time_point expiry(Deadline::Clock::duration timeout) {
  const auto now = Deadline::Clock::now();
  if (timeout > Deadline::Clock::time_point::max() - now) return Deadline::Clock::time_point::max();
  return now + timeout;
}

}  // namespace

Deadline::Deadline(int fd, Clock::duration timeout) : fd_(fd) {
  DeadlineWatch::instance().arm(*this, expiry(timeout));
}

Deadline::~Deadline() {
  disarm();
}

void Deadline::disarm() noexcept {
  DeadlineWatch::instance().disarm(*this);
}

}  // namespace tovrik_ipc::detail
