/*
 * Writes the route table to a temporary directory, spawns the Python server on it, and takes the
 * port from the first line the server prints, so the port is known once construction succeeds. The
 * request log is read back from a file beside the routes. Destruction ends and reaps the child
 * before the directory member goes away.
 */
#pragma once

// Runs https_server.py for one test: a local web server on 127.0.0.1 that
// answers from a table of routes, with TLS under a certificate the test made.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "ready_line.hpp"
#include "temp_dir.hpp"
#include "temp_home.hpp"
#include "tool_run.hpp"

extern char** environ;

namespace wenvara_test {

// A self-signed certificate for "localhost" and 127.0.0.1, made with the
// openssl command in `dir`.
struct TestCertificate {
  std::filesystem::path cert;
  std::filesystem::path key;

  // The -nodes option leaves the key unencrypted, so it loads without a passphrase. The
  // alternative names list the host name and the IP address separately because TLS clients match
  // an address against an IP entry, not a DNS one. Throws if openssl exits with an error.
  static TestCertificate make(const std::filesystem::path& dir, std::string_view name) {
    TestCertificate c{dir / (std::string(name) + ".crt"), dir / (std::string(name) + ".key")};
    const ToolRun r = run_program(
        "/usr/bin/openssl",
        {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
         "-keyout", c.key.string(), "-out", c.cert.string(), "-days", "2", "-subj", "/CN=localhost",
         "-addext", "subjectAltName=DNS:localhost,IP:127.0.0.1"},
        {"PATH=/usr/bin:/bin"});
    if (r.exit_code != 0) throw std::runtime_error("openssl req failed: " + r.err);
    return c;
  }
};

class HttpsServer {
 public:
  // `routes_json`: see https_server.py; without a certificate it speaks plain HTTP.
  explicit HttpsServer(std::string_view routes_json,
                       const std::optional<TestCertificate>& certificate = std::nullopt) {
    routes_ = dir_.path() / "routes.json";
    write_text(routes_, routes_json);
    std::vector<std::string> args = {"python3", WENVARA_HTTPS_SERVER_SCRIPT, routes_.string()};
    if (certificate) {
      args.insert(args.end(),
                  {"--cert", certificate->cert.string(), "--key", certificate->key.string()});
    }
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe2");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only standard output is redirected; the server's error output goes wherever the test's own
    // does.
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    std::vector<char*> argv;
    for (std::string& a : args)
      argv.push_back(a.data());
    argv.push_back(nullptr);
    const int rc = posix_spawnp(&pid_, "python3", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The child has its own copy by now. Keeping this one open would prevent end of file on the
    // pipe if the server died before its ready line.
    close(out[1]);
    if (rc != 0) {
      close(out[0]);
      throw std::runtime_error(std::string("posix_spawnp python3: ") + std::strerror(rc));
    }
    const auto line = read_ready_line(out[0]);
    close(out[0]);
    if (!line || !line->starts_with("ready ")) {
      // A throwing constructor skips the destructor, so the child must be stopped here; dir_ is
      // already built and is destroyed on its own.
      stop();
      throw std::runtime_error("https_server.py did not start: " + (line ? *line : line.error()));
    }
    // Skips the 6 characters of "ready ", so "ready 8443" gives 8443.
    port_ = std::stoi(line->substr(6));
  }
  ~HttpsServer() { stop(); }
  HttpsServer(const HttpsServer&) = delete;
  HttpsServer& operator=(const HttpsServer&) = delete;

  [[nodiscard]] int port() const { return port_; }
  [[nodiscard]] std::string origin(std::string_view scheme = "https",
                                   std::string_view host = "127.0.0.1") const {
    return std::string(scheme) + "://" + std::string(host) + ":" + std::to_string(port_);
  }
  // One JSON line per request received: {"path":..,"user_agent":..}.
  [[nodiscard]] std::string log() const { return read_text(routes_.string() + ".log"); }

 private:
  void stop() {
    // kill with 0 or a negative pid would signal a group of processes; the guard also makes a
    // repeated call do nothing.
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    // Waits with no time limit, so the server must exit on SIGTERM. A wait interrupted by a signal
    // is retried, or the child would be left unreaped.
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
  }

  // Declared before the other members and destroyed after the destructor body, so the directory
  // outlives the server using it.
  TempDir dir_;
  std::filesystem::path routes_;
  pid_t pid_ = -1;
  int port_ = 0;
};

}  // namespace wenvara_test
