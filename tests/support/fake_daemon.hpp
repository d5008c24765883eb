#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wenvara_test {

// Runs fake_daemon.py for one test: writes the scenario into a fresh temporary
// directory, starts the daemon there (posix_spawn, no shell), waits for its
// ready line. Callers point their client at `socket_path()`; the process
// environment is left alone, so one test can run several daemons. The
// destructor stops the daemon and removes the directory. Failures to start
// throw std::runtime_error.
class FakeDaemon {
 public:
  // `scenario_json`: method name → list of replies; see fake_daemon.py --help.
  explicit FakeDaemon(std::string_view scenario_json);
  ~FakeDaemon();
  FakeDaemon(const FakeDaemon&) = delete;
  FakeDaemon& operator=(const FakeDaemon&) = delete;

  [[nodiscard]] const std::filesystem::path& socket_path() const { return socket_path_; }
  [[nodiscard]] const std::filesystem::path& log_path() const { return log_path_; }

  // The request bodies received so far, one per request, in arrival order.
  [[nodiscard]] std::vector<std::string> requests() const;
  // The method objects of those requests, without the envelope around them.
  [[nodiscard]] std::vector<std::string> methods() const;

  // Sends SIGTERM and waits; returns the exit status (-1 if it had to be
  // killed). Later calls return the first result.
  int stop();

 private:
  void start(std::string_view scenario_json);

  std::filesystem::path dir_;
  std::filesystem::path socket_path_;
  std::filesystem::path log_path_;
  pid_t pid_ = -1;
  std::optional<int> exit_status_;
};

// The method objects a daemon received (found by argument-dependent lookup
// from any test).
inline std::vector<std::string> sent(const FakeDaemon& daemon) {
  return daemon.methods();
}

}  // namespace wenvara_test
