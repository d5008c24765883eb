#include "core/child_process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/unique_fd.hpp"

extern char** environ;

namespace wenvara_ui_lib::core {

namespace {

using Fd = UniqueFd;

struct Pipe {
  Fd read;
  Fd write;
};

std::expected<Pipe, int> make_pipe() {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return std::unexpected(errno);
  return Pipe{Fd(fds[0]), Fd(fds[1])};
}

class FileActions {
 public:
  FileActions() { posix_spawn_file_actions_init(&a_); }
  ~FileActions() { posix_spawn_file_actions_destroy(&a_); }
  FileActions(const FileActions&) = delete;
  FileActions& operator=(const FileActions&) = delete;
  posix_spawn_file_actions_t* get() { return &a_; }

 private:
  posix_spawn_file_actions_t a_;
};

// Reads both pipes as data arrives, so a child that fills one while we wait
// on the other never stalls.
void drain(Fd& out, Fd& err, std::string& out_text, std::string& err_text) {
  std::array<pollfd, 2> fds{pollfd{out.get(), POLLIN, 0}, pollfd{err.get(), POLLIN, 0}};
  std::array<std::string*, 2> sinks{&out_text, &err_text};
  int open = 2;
  while (open > 0) {
    const int ready = ::poll(fds.data(), fds.size(), -1);
    if (ready < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (std::size_t i = 0; i < fds.size(); ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buf[4096];
      const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        sinks[i]->append(buf, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        fds[i].fd = -1;
        --open;
      }
    }
  }
  out.reset();
  err.reset();
}

bool is_executable_file(const std::filesystem::path& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(p.c_str(), X_OK) == 0;
}

}  // namespace

std::expected<ChildOutcome, std::string> run_child(const std::filesystem::path& program,
                                                   std::span<const std::string> args) {
  const Fd null_in(::open("/dev/null", O_RDONLY | O_CLOEXEC));
  if (null_in.get() < 0) return std::unexpected(std::string(std::strerror(errno)));
  auto out = make_pipe();
  if (!out) return std::unexpected(std::string(std::strerror(out.error())));
  auto err = make_pipe();
  if (!err) return std::unexpected(std::string(std::strerror(err.error())));

  // dup2 clears close-on-exec on the three standard descriptors only; every
  // other descriptor of ours is opened close-on-exec and stays behind.
  FileActions actions;
  posix_spawn_file_actions_adddup2(actions.get(), null_in.get(), STDIN_FILENO);
  posix_spawn_file_actions_adddup2(actions.get(), out->write.get(), STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(actions.get(), err->write.get(), STDERR_FILENO);

  std::string program_text = program.string();
  std::vector<std::string> owned(args.begin(), args.end());
  std::vector<char*> argv;
  argv.push_back(program_text.data());
  for (std::string& a : owned)
    argv.push_back(a.data());
  argv.push_back(nullptr);

  pid_t pid = -1;
  const int spawned =
      ::posix_spawn(&pid, program_text.c_str(), actions.get(), nullptr, argv.data(), environ);
  out->write.reset();
  err->write.reset();
  if (spawned != 0) return std::unexpected(std::string(std::strerror(spawned)));

  ChildOutcome outcome;
  drain(out->read, err->read, outcome.out, outcome.err);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  outcome.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return outcome;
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

std::expected<ChildOutcome, std::string> run_program(std::string_view name,
                                                     std::span<const std::string> args) {
  const char* path = std::getenv("PATH");
  const auto program = find_in_path(name, path == nullptr ? "" : path);
  if (!program) return std::unexpected(std::string(std::strerror(ENOENT)));
  return run_child(*program, args);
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
