#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <utility>

#include "core/unique_fd.hpp"

namespace wenvara_ui_lib::core {

// The captured runs of helper programs in progress, so that none outlives
// the program: ending them tells every run to end its child, waits for the
// runs to leave, and lets no later run start.
class ChildRuns {
 public:
  // A run's place among those in progress; it leaves when this goes.
  class Ticket {
   public:
    explicit Ticket(ChildRuns& runs) : runs_(&runs) {}
    Ticket(Ticket&& o) noexcept : runs_(std::exchange(o.runs_, nullptr)) {}
    Ticket(const Ticket&) = delete;
    Ticket& operator=(const Ticket&) = delete;
    Ticket& operator=(Ticket&&) = delete;
    ~Ticket() {
      if (runs_ != nullptr) runs_->leave();
    }

   private:
    ChildRuns* runs_;
  };

  ChildRuns();
  ChildRuns(const ChildRuns&) = delete;
  ChildRuns& operator=(const ChildRuns&) = delete;

  // Counts a run in before it starts its child; none once the runs are
  // being ended, and then no child may be started.
  [[nodiscard]] std::optional<Ticket> enter();

  // True once the runs are being ended: a run then ends its child and leaves.
  [[nodiscard]] bool ending() const { return ending_.load(); }
  // Readable once the runs are being ended, for a run's poll; -1 when the
  // system gave no descriptor, and then a run must look at `ending` often.
  [[nodiscard]] int ending_fd() const { return wake_.get(); }

  // Tells every run to end its child and waits up to `bound` until all have
  // left. True when none is left.
  bool end_all(std::chrono::milliseconds bound);

 private:
  void leave();

  std::atomic<bool> ending_{false};
  UniqueFd wake_;
  std::mutex mutex_;
  std::condition_variable left_;
  std::size_t running_ = 0;
};

}  // namespace wenvara_ui_lib::core
