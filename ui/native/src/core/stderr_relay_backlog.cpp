#include "core/stderr_relay_backlog.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace wenvara_ui_lib::core::relay_backlog {

namespace {

struct Written {
  std::size_t bytes = 0;
  bool reader_gone = false;
};

// How `to` takes writes, looked at once.
struct Reader {
  bool pipe = false;
  bool terminal = false;
};

Reader reader_of(int to) {
  struct stat st {};
  return {::fstat(to, &st) == 0 && S_ISFIFO(st.st_mode), ::isatty(to) != 0};
}

void pause_briefly(long ns) {
  const timespec pause{0, ns};
  ::nanosleep(&pause, nullptr);  // cut short by the interrupt at the relay's end
}

// Room for the relay's last line, which tells what was dropped.
constexpr std::size_t kLastLineRoom = 256;

// How far the relay's own writes have filled the pipe's last page: a pipe
// adds a small write to its last page while it fits there, else puts it on
// a free page, and frees a page only once its reader has taken all of it.
// Nobody else is assumed to write to the pipe.
struct PipeTail {
  std::size_t bytes = 0;
};

// How much of a write may go into the pipe now, and whether it starts a
// page of its own.
struct Room {
  std::size_t bytes = 0;
  bool new_page = false;
};

// How many of `n` bytes may go into the pipe `to` now and still leave room
// for the last line to go at once, on the last page or a free one, so that a
// reader that keeps reading, however slowly, gets it once the relay's bound
// has passed; none until the reader has taken more. All of them where the
// system does not tell.
Room room_for(int to, std::size_t n, const PipeTail& tail) {
  const int size = ::fcntl(to, F_GETPIPE_SZ);
  const long page_size = ::sysconf(_SC_PAGESIZE);
  int queued = 0;
  if (size <= 0 || page_size <= 0 || ::ioctl(to, FIONREAD, &queued) != 0) return {n, false};
  if (queued <= 0) return {n, true};  // every page free: the line fits after these
  const auto page = static_cast<std::size_t>(page_size);
  const std::size_t pages = static_cast<std::size_t>(size) / page;
  const auto unread = static_cast<std::size_t>(queued);
  // Pages in use: the last alone when it holds all that is unread; else the
  // first, partly read, the last, and between them pages each holding more
  // than a page less a chunk, as no write of the relay's is larger.
  const std::size_t used =
      unread <= tail.bytes ? 1 : 2 + (unread - tail.bytes - 1) / (page - kWriteBytes + 1);
  const bool merges = tail.bytes > 0 && tail.bytes + n <= page;
  if (merges && (tail.bytes + n + kLastLineRoom <= page || used < pages)) return {n, false};
  // On a free page, with room after it.
  if (!merges && used < pages) return {n, true};
  // What still leaves room on the last page.
  if (tail.bytes > 0 && tail.bytes + kLastLineRoom < page) {
    return {std::min(n, page - kLastLineRoom - tail.bytes), false};
  }
  return {};
}

// Holds a write to the terminal `to` while a member of the program's job
// `job` would be stopped for it: with `stty tostop`, while another group has
// the terminal. The relay, outside the job, is not stopped by the terminal,
// so it stops the job as the terminal would have and writes once the job is
// in the foreground again, the job has gone, or `stop` is set.
void wait_as_job_member(int to, pid_t job, const std::atomic<bool>* stop) {
  constexpr long kLookNs = 100'000'000;
  constexpr int kStopAgainLooks = 10;
  for (int looks = 0;; ++looks) {
    if (stop != nullptr && stop->load()) return;
    termios modes{};
    if (::tcgetattr(to, &modes) != 0 || (modes.c_lflag & TOSTOP) == 0) return;
    const pid_t foreground = ::tcgetpgrp(to);
    if (foreground <= 0 || foreground == job) return;
    if (looks % kStopAgainLooks == 0 && ::kill(-job, SIGTTOU) != 0) return;  // the job has gone
    pause_briefly(kLookNs);
  }
}

// How a chunk is written: whether room is kept for the last line, and the
// program's job, 0 on a thread of the program, which is in it.
struct Rules {
  bool keep_room = false;
  pid_t job = 0;
};

// Writes `chunk` with plain blocking writes as far as the reader takes it,
// until `abandon` is set; a description someone else made non-blocking is
// waited on. Into a pipe, with `rules.keep_room`, only what leaves room for
// the last line, as far as `tail` knows the pipe.
Written write_chunk(int to, const Reader& reader, const Rules& rules, PipeTail& tail,
                    std::string_view chunk, const std::atomic<bool>* abandon) {
  constexpr long kRoomLookNs = 20'000'000;
  Written written;
  while (written.bytes < chunk.size()) {
    if (abandon != nullptr && abandon->load()) break;
    const std::size_t left = chunk.size() - written.bytes;
    Room room{left, false};
    if (reader.pipe && rules.keep_room) {
      room = room_for(to, left, tail);
      if (room.bytes == 0) {
        pause_briefly(kRoomLookNs);
        continue;
      }
    }
    if (reader.terminal && rules.job > 0) wait_as_job_member(to, rules.job, abandon);
    if (abandon != nullptr && abandon->load()) break;
    const ssize_t n = ::write(to, chunk.data() + written.bytes, room.bytes);
    if (n > 0) {
      written.bytes += static_cast<std::size_t>(n);
      tail.bytes = (room.new_page ? 0 : tail.bytes) + static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EAGAIN) {
      pollfd out{to, POLLOUT, 0};
      ::poll(&out, 1, 100);
    } else if (n == 0 || errno != EINTR) {
      written.reader_gone = true;
      break;
    }
  }
  return written;
}

}  // namespace

void Backlog::input(std::string_view text, Clock::time_point now) {
  if (idle()) progress = now;
  update_full();
  tell_if_due();
  if (reader_gone || stalled || full || closing) {
    queued += text.size();
    lose(text.size());
    return;
  }
  put(text);
  if (pending() >= limits.backlog_bytes) full = true;
}

void Backlog::drop_all() {
  lose(pending());
  std::string().swap(bytes);
  head = 0;
}

std::string Backlog::begin_write() {
  std::string chunk(bytes, head, std::min(pending(), kWriteBytes));
  head += chunk.size();
  if (head * 2 >= bytes.size()) {
    bytes.erase(0, head);
    head = 0;
    // A burst's room goes back once it is delivered.
    if (bytes.empty() && bytes.capacity() > kReadBytes) bytes.shrink_to_fit();
  }
  in_flight = chunk.size();
  in_flight_ends_line = chunk.back() == '\n';
  return chunk;
}

void Backlog::wrote(std::string_view chunk, std::size_t n, bool gone, Clock::time_point now) {
  if (!in_flight_settled) settled += chunk.size();
  in_flight_settled = false;
  in_flight = 0;
  lost += chunk.size() - n;
  if (n > 0) {
    delivered_ends_line = chunk[n - 1] == '\n';
    took(now);
  }
  if (gone) {
    reader_gone = true;
    drop_all();
  }
  answer_if_settled();
}

void Backlog::took(Clock::time_point now) {
  progress = now;
  stalled = false;
  update_full();
  tell_if_due();
}

std::string Backlog::notice() const {
  return std::string(ends_line() ? "" : "\n") + "wenvara: " + std::to_string(lost) +
         " bytes of standard error dropped while nothing read it\n";
}

void Backlog::tell_if_due() {
  if (lost == 0 || reader_gone || stalled || full || closing) return;
  // Counted as settled when it was dropped; the line itself is new.
  put(notice());
  lost = 0;
}

void Backlog::answer_if_settled() {
  if (answered || settled < request_upto) return;
  answered = true;
  shared->delivered.store(request);
  const char byte = 1;
  (void)!::write(answers, &byte, 1);  // a full pipe is already readable
}

void write_out(Backlog& backlog, int to) {
  const Reader reader = reader_of(to);
  const Rules rules{true, backlog.job};
  PipeTail tail;
  std::unique_lock lock(backlog.mutex);
  for (;;) {
    backlog.changed.wait(lock, [&] { return backlog.pending() > 0 || backlog.closing; });
    if (backlog.closing) break;
    const std::string chunk = backlog.begin_write();
    lock.unlock();
    const Written written = write_chunk(to, reader, rules, tail, chunk, &backlog.abandon);
    lock.lock();
    backlog.wrote(chunk, written.bytes, written.reader_gone, Clock::now());
    backlog.changed.notify_all();
  }
  // The last line, into the room kept for it; how long it may wait is the
  // closer's to say. The program has gone, and with it its job.
  if (backlog.lost > 0 && !backlog.reader_gone) {
    const std::string notice = backlog.notice();
    lock.unlock();
    (void)write_chunk(to, reader, Rules{}, tail, notice, nullptr);
    lock.lock();
  }
  backlog.finished = true;
  backlog.changed.notify_all();
}

}  // namespace wenvara_ui_lib::core::relay_backlog
