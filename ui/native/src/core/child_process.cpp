#include "core/child_process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include <fmt/format.h>

#include "core/spawn.hpp"
#include "core/unique_fd.hpp"

namespace wenvara_ui_lib::core {

namespace {

using Clock = std::chrono::steady_clock;

// How often a run looks whether the runs are being ended when it has no
// descriptor to be woken through.
constexpr int kNoWakeTimeoutMs = 50;

// Why a run was stopped before its child ended.
std::string over_time() {
  return "did not finish in time and was stopped";
}
std::string over_size(const ChildLimits& limits) {
  return fmt::format("wrote more than {} bytes of output and was stopped", limits.output);
}
std::string not_started() {
  return "not started because the program is quitting";
}
std::string quitting() {
  return "was stopped because the program is quitting";
}

// One captured stream: reads what is there without blocking.
struct Stream {
  UniqueFd fd;
  std::string* sink;

  // False once the stream has passed `cap`. End of file closes it.
  bool take(std::size_t cap) {
    char buf[4096];
    for (;;) {
      const ssize_t n = ::read(fd.get(), buf, sizeof buf);
      if (n > 0) {
        sink->append(buf, static_cast<std::size_t>(n));
        if (sink->size() > cap) return false;
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n == 0 || errno != EAGAIN) fd.reset();
      return true;
    }
  }
};

bool is_executable_file(const std::filesystem::path& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(p.c_str(), X_OK) == 0;
}

}  // namespace

std::expected<ChildOutcome, std::string> run_child(ChildRuns& runs,
                                                   const std::filesystem::path& program,
                                                   std::span<const std::string> args,
                                                   const ChildLimits& limits) {
  const Clock::time_point deadline = Clock::now() + limits.time;
  // Counted in before the start, so that ending the runs waits for this one.
  const auto ticket = runs.enter();
  if (!ticket) return std::unexpected(not_started());
  // Listed from before the start, so that a request that ends the program at
  // once finds this child's group too.
  std::optional<RunGroupEntry> group = RunGroupEntry::reserve();
  if (!group) return std::unexpected(not_started());
  auto child = start_child(program, args, ChildOutput::Capture, &*group);
  if (!child) return std::unexpected(std::move(child.error()));
  const ExitWatch watch(child->pid, std::move(*group));
  ChildOutcome outcome;
  std::array<Stream, 2> streams{Stream{std::move(child->out), &outcome.out},
                                Stream{std::move(child->err), &outcome.err}};

  // Reads as data arrives, so a child that fills one pipe while we wait on
  // the other never stalls; ends when the child does, at a limit, or when the
  // runs are ended.
  for (;;) {
    auto ended = watch.reap();
    if (!ended) return std::unexpected(wait_failure(ended.error()));
    if (*ended) {
      // Everything it wrote is in the pipes now. Whatever it left running
      // may keep them open, but is not waited for, and is left alone when the
      // program quits too: a finished run may rightly leave something behind
      // (a daemon restart leaves the daemon).
      for (Stream& s : streams) {
        if (s.fd.get() >= 0 && !s.take(limits.output)) {
          return std::unexpected(over_size(limits));
        }
      }
      const int status = **ended;
      outcome.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      return outcome;
    }
    if (runs.ending()) {
      end_group(watch, kQuitGrace);
      return std::unexpected(quitting());
    }
    if (Clock::now() >= deadline) {
      end_group(watch, std::chrono::milliseconds::zero());
      return std::unexpected(over_time());
    }
    std::array<pollfd, 4> fds{pollfd{streams[0].fd.get(), POLLIN, 0},
                              pollfd{streams[1].fd.get(), POLLIN, 0}, pollfd{watch.fd(), POLLIN, 0},
                              pollfd{runs.ending_fd(), POLLIN, 0}};
    int timeout = watch.poll_timeout(deadline);
    if (runs.ending_fd() < 0) timeout = std::min(timeout, kNoWakeTimeoutMs);
    if (::poll(fds.data(), fds.size(), timeout) <= 0) continue;
    for (std::size_t i = 0; i < streams.size(); ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      if (!streams[i].take(limits.output)) {
        end_group(watch, std::chrono::milliseconds::zero());
        return std::unexpected(over_size(limits));
      }
    }
  }
}

std::optional<std::filesystem::path> find_in_path(std::string_view name,
                                                  std::string_view path_list) {
  // A name with a folder in it is a path, not something to look up.
  if (name.empty() || name.find('/') != std::string_view::npos) return std::nullopt;
  while (true) {
    const std::size_t colon = path_list.find(':');
    const std::string_view entry = path_list.substr(0, colon);
    if (!entry.empty() && entry.front() == '/') {
      std::filesystem::path candidate = std::filesystem::path(entry) / name;
      if (is_executable_file(candidate)) return candidate;
    }
    if (colon == std::string_view::npos) return std::nullopt;
    path_list.remove_prefix(colon + 1);
  }
}

std::expected<ChildOutcome, std::string> run_program(ChildRuns& runs, std::string_view name,
                                                     std::span<const std::string> args) {
  const auto program = find_program(name);
  if (!program) return std::unexpected(program.error());
  return run_child(runs, *program, args);
}

std::string utf8_lossy(std::string_view bytes) {
  constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  std::string text;
  text.reserve(bytes.size());
  std::size_t i = 0;
  const auto at = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
  while (i < bytes.size()) {
    const unsigned char b = at(i);
    std::size_t len = 0;
    unsigned char lo = 0x80;
    unsigned char hi = 0xBF;
    if (b < 0x80) {
      text.push_back(static_cast<char>(b));
      ++i;
      continue;
    }
    if (b >= 0xC2 && b <= 0xDF) {
      len = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
      len = 3;
      if (b == 0xE0) lo = 0xA0;
      if (b == 0xED) hi = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      len = 4;
      if (b == 0xF0) lo = 0x90;
      if (b == 0xF4) hi = 0x8F;
    }
    // The longest valid prefix of a broken sequence becomes one U+FFFD.
    std::size_t good = 1;
    if (len > 0) {
      for (; good < len && i + good < bytes.size(); ++good) {
        const unsigned char c = at(i + good);
        const unsigned char min = good == 1 ? lo : 0x80;
        const unsigned char max = good == 1 ? hi : 0xBF;
        if (c < min || c > max) break;
      }
    }
    if (len > 0 && good == len) {
      text.append(bytes.substr(i, len));
    } else {
      text.append(kReplacement);
    }
    i += good;
  }
  return text;
}

}  // namespace wenvara_ui_lib::core
