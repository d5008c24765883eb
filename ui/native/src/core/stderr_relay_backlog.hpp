#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "core/stderr_relay_link.hpp"
#include "core/stderr_relay_process.hpp"

// What the relay (stderr_relay_process.hpp) holds for the reader, and its
// writing thread, which hands it on in small plain blocking writes.

namespace wenvara_ui_lib::core::relay_backlog {

using Clock = std::chrono::steady_clock;

// Small writes, so that a slow reader's progress shows between them: a
// blocking write returns only once the reader has made room for all of it.
constexpr std::size_t kWriteBytes = 1024;
constexpr std::size_t kReadBytes = 65536;

// What the relay holds, shared by its reading thread and its writing one.
struct Backlog {
  explicit Backlog(const RelayLimits& limits, const RelayEnds& ends)
      : limits(limits),
        shared(ends.shared),
        answers(ends.answers),
        job(ends.program >= 0 ? ends.shared->program_group.load() : 0) {}

  std::mutex mutex;
  std::condition_variable changed;
  const RelayLimits limits;
  // What waits for the reader: `bytes` from `head` on. Taken off the front
  // by moving `head`, and compacted now and then, so that a large backlog is
  // not moved for every write.
  std::string bytes;
  std::size_t head = 0;
  // The chunk being written, already off the backlog: its size, 0 when
  // none, and whether it ends a line.
  std::size_t in_flight = 0;
  bool in_flight_ends_line = true;
  // The chunk counts as settled already: the reader stalled while it was
  // written, and the program's end need not wait for it.
  bool in_flight_settled = false;
  // Whether the last byte the reader took ended a line.
  bool delivered_ends_line = true;
  // The reader stopped: what comes is dropped until it takes again.
  bool stalled = false;
  // The backlog filled: what comes is dropped until it has room again.
  bool full = false;
  // Dropped and not told yet.
  std::uint64_t lost = 0;
  // The real standard error failed (a hung-up terminal, a reader that left).
  bool reader_gone = false;
  // When the reader last took something, or when there was something for it
  // again after nothing.
  Clock::time_point progress = Clock::now();
  // Every byte ever put in or dropped on the way in, and of those the ones
  // delivered or dropped.
  std::uint64_t queued = 0;
  std::uint64_t settled = 0;
  // The newest request to deliver: its number, and how far `settled` must
  // come to answer it.
  std::uint64_t request = 0;
  std::uint64_t request_upto = 0;
  bool answered = true;
  stderr_link::Shared* shared = nullptr;
  int answers = -1;
  // The program's process group, whose member the relay writes to a
  // terminal as; 0 on a thread of the program, which is one.
  pid_t job = 0;
  // The relay ends: the writing thread tells what was lost and stops.
  bool closing = false;
  bool finished = false;
  // The write in progress is cut short.
  std::atomic<bool> abandon{false};

  [[nodiscard]] std::size_t pending() const { return bytes.size() - head; }
  [[nodiscard]] bool idle() const { return pending() == 0 && in_flight == 0; }
  // Only a write that waits shows a stalled reader: a backlog the writing
  // thread has not come to yet is not the reader's.
  [[nodiscard]] bool stall_due(Clock::time_point now) const {
    return !stalled && in_flight > 0 && now - progress >= limits.stall;
  }
  void put(std::string_view text) {
    bytes.append(text);
    queued += text.size();
    changed.notify_all();
  }
  void lose(std::size_t n) {
    lost += n;
    settled += n;
  }
  // What the program wrote comes in.
  void input(std::string_view text, Clock::time_point now);
  void drop_all();
  std::string begin_write();
  // `n` bytes of `chunk` reached the reader; the rest, if any, never will.
  void wrote(std::string_view chunk, std::size_t n, bool gone, Clock::time_point now);
  // The reader took something: lines are taken again, after one that says
  // what was dropped.
  void took(Clock::time_point now);
  void update_full() {
    if (full && pending() <= limits.backlog_bytes / 2) full = false;
  }
  [[nodiscard]] bool ends_line() const {
    if (pending() > 0) return bytes.back() == '\n';
    return in_flight > 0 ? in_flight_ends_line : delivered_ends_line;
  }
  [[nodiscard]] std::string notice() const;
  void tell_if_due();
  void answer_if_settled();
};

// The writing thread: hands on what is held until the relay closes, then
// tells what was lost, as far as the closer waits for it.
void write_out(Backlog& backlog, int to);

}  // namespace wenvara_ui_lib::core::relay_backlog
