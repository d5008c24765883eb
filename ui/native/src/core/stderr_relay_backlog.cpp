#include "core/stderr_relay_backlog.hpp"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace wenvara_ui_lib::core::relay_backlog {

namespace {

struct Written {
  std::size_t bytes = 0;
  bool reader_gone = false;
};

// Writes `chunk` with plain blocking writes as far as the reader takes it,
// until `abandon` is set; a description someone else made non-blocking is
// waited on.
Written write_chunk(int to, std::string_view chunk, const std::atomic<bool>* abandon) {
  Written written;
  while (written.bytes < chunk.size()) {
    if (abandon != nullptr && abandon->load()) break;
    const ssize_t n = ::write(to, chunk.data() + written.bytes, chunk.size() - written.bytes);
    if (n > 0) {
      written.bytes += static_cast<std::size_t>(n);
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
  std::unique_lock lock(backlog.mutex);
  for (;;) {
    backlog.changed.wait(lock, [&] { return backlog.pending() > 0 || backlog.closing; });
    if (backlog.closing) break;
    const std::string chunk = backlog.begin_write();
    lock.unlock();
    const Written written = write_chunk(to, chunk, &backlog.abandon);
    lock.lock();
    backlog.wrote(chunk, written.bytes, written.reader_gone, Clock::now());
    backlog.changed.notify_all();
  }
  // The last line; how long it may wait is the closer's to say.
  if (backlog.lost > 0 && !backlog.reader_gone) {
    const std::string notice = backlog.notice();
    lock.unlock();
    (void)write_chunk(to, notice, nullptr);
    lock.lock();
  }
  backlog.finished = true;
  backlog.changed.notify_all();
}

}  // namespace wenvara_ui_lib::core::relay_backlog
