#include "fake_daemon.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "ready_line.hpp"

extern char** environ;

namespace wenvara_test {
namespace {

using namespace std::chrono_literals;

constexpr auto stop_timeout = 5s;

[[noreturn]] void fail(const std::string& what) {
  throw std::runtime_error("fake daemon: " + what);
}

[[noreturn]] void fail_errno(const std::string& what) {
  fail(what + ": " + std::strerror(errno));
}

std::filesystem::path make_temp_dir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "wenvara-fd-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) fail_errno("mkdtemp");
  return pattern;
}

// Owns one descriptor, so the pipe ends are closed on any throw in start. -1 means none, which
// lets reset be repeated.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() { reset(); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  void reset() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

}  // namespace

FakeDaemon::FakeDaemon(std::string_view scenario_json) {
  dir_ = make_temp_dir();
  try {
    start(scenario_json);
  } catch (...) {
    // The destructor does not run when a constructor throws, so the child and the directory have
    // to be cleaned up here.
    stop();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
    throw;
  }
}

void FakeDaemon::start(std::string_view scenario_json) {
  socket_path_ = dir_ / "tovrik.sock";
  log_path_ = dir_ / "requests.jsonl";
  const auto scenario_path = dir_ / "scenario.json";
  {
    std::ofstream out(scenario_path, std::ios::binary);
    out << scenario_json;
    if (!out) fail("cannot write " + scenario_path.string());
  }
  std::ofstream(log_path_, std::ios::binary);

  int fds[2];
  // Close-on-exec keeps the original pipe ends out of the child; the copy that dup2 puts on
  // standard output does not inherit the flag and survives.
  if (pipe2(fds, O_CLOEXEC) != 0) fail_errno("pipe2");
  Fd read_end(fds[0]);
  Fd write_end(fds[1]);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, write_end.get(), STDOUT_FILENO);
  // Its complaints go to a file beside the log, so it never holds the test
  // runner's output open.
  const std::string errors_path = (dir_ / "daemon.err").string();
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors_path.c_str(),
                                   O_WRONLY | O_CREAT | O_APPEND, 0600);

  std::vector<std::string> args = {"python3",    WENVARA_FAKE_DAEMON_SCRIPT,
                                   "--socket",   socket_path_,
                                   "--scenario", scenario_path,
                                   "--log",      log_path_};
  std::vector<char*> argv;
  // argv points into the strings of args, so args must stay unchanged until the spawn call has
  // returned.
  for (std::string& arg : args)
    argv.push_back(arg.data());
  argv.push_back(nullptr);
  const int spawned = posix_spawnp(&pid_, "python3", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    // After a failed spawn the pid is unspecified; -1 tells stop that there is no child. The error
    // number is the return value, not errno.
    pid_ = -1;
    fail(std::string("posix_spawnp python3: ") + std::strerror(spawned));
  }
  // With the parent's write end closed, the pipe reaches end of file if the child exits without
  // printing anything.
  write_end.reset();

  const auto line = read_ready_line(read_end.get());
  if (!line) fail(line.error());
  if (*line != "ready") fail("unexpected first line: " + *line);
}

FakeDaemon::~FakeDaemon() {
  stop();
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

std::vector<std::string> FakeDaemon::requests() const {
  std::vector<std::string> lines;
  std::ifstream in(log_path_, std::ios::binary);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

std::vector<std::string> FakeDaemon::methods() const {
  std::vector<std::string> out;
  for (const std::string& r : requests()) {
    const auto at = r.find(R"(,"method":)");
    // The marker is 10 characters long, and the 11 also drops the envelope's closing brace. For
    // {"id":1,"method":"x"}, at is 7 and the size 21, so 3 characters from 17 give "x". This
    // relies on method being the last member.
    out.push_back(at == std::string::npos ? r : r.substr(at + 10, r.size() - at - 11));
  }
  return out;
}

int FakeDaemon::stop() {
  // Once the child is reaped its pid may be reused, so the stored status also keeps a second call
  // from signalling another process.
  if (exit_status_) return *exit_status_;
  if (pid_ < 0) return -1;
  kill(pid_, SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + stop_timeout;
  int status = 0;
  while (true) {
    // WNOHANG returns 0 while the child still runs, so the loop can enforce the deadline, sleeping
    // 10 ms between polls.
    const pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_) break;
    if (done < 0 && errno != EINTR) {
      exit_status_ = -1;
      return -1;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
      exit_status_ = -1;
      return -1;
    }
    std::this_thread::sleep_for(10ms);
  }
  // A child ended by a signal has no exit code and is reported as -1.
  exit_status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return *exit_status_;
}

}  // namespace wenvara_test
