#include "core/panic_log.hpp"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <system_error>

#include <fmt/format.h>

#include "shell/profile_folder.hpp"
#include "tovrik_proto/timestamp.hpp"

namespace wenvara_ui_lib::core {
namespace {

namespace fs = std::filesystem;

// A new Linux thread inherits its creator's name, so a name equal to the
// process's own (the main thread's) is not one the thread was given.
std::string process_name() {
  std::ifstream in("/proc/self/comm");
  std::string name;
  std::getline(in, name);
  return name;
}

void append_line(const fs::path& file, std::string_view line) {
  // O_APPEND puts every write at the end, so threads failing together each
  // leave their whole line.
  const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return;
  std::size_t done = 0;
  while (done < line.size()) {
    const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
}

std::string terminate_message() {
  const std::exception_ptr current = std::current_exception();
  if (!current) return "terminate called without an active exception";
  try {
    std::rethrow_exception(current);
  } catch (const std::exception& e) {
    return e.what();
  } catch (const std::string& s) {
    return s;
  } catch (const char* s) {
    if (s != nullptr) return s;
  } catch (...) {
  }
  return "<non-string panic payload>";
}

std::atomic<std::terminate_handler> previous_handler{nullptr};

[[noreturn]] void on_terminate() {
  // The throw site is not known here; the line names this handler instead.
  std::string message;
  try {
    message = terminate_message();
  } catch (...) {
    message = "<non-string panic payload>";
  }
  record_panic_evidence(message);
  if (std::terminate_handler previous = previous_handler.load()) previous();
  std::abort();
}

}  // namespace

std::optional<fs::path> panic_log_path() {
  auto tool = tool_folder();
  if (!tool) return std::nullopt;
  return *tool / "ui-panic.log";
}

std::string panic_line(std::string_view time, std::string_view thread,
                       const std::source_location& where, std::string_view message) {
  return fmt::format("[{}] panic on thread '{}' at {}:{}:{}: {}\n", time, thread, where.file_name(),
                     where.line(), where.column(), message);
}

std::string panic_thread_name() {
  if (::gettid() == ::getpid()) return "main";
  char name[16] = {};
  if (pthread_getname_np(pthread_self(), name, sizeof name) == 0 && name[0] != '\0' &&
      name != process_name()) {
    return name;
  }
  return "<unnamed>";
}

void record_panic_evidence(std::string_view message, std::source_location where) noexcept {
  try {
    const std::string thread = panic_thread_name();
    const auto file = panic_log_path();
    if (!file) return;
    const std::string line = panic_line(tovrik_proto::now_ts(), thread, where, message);
    std::error_code ignored;
    fs::create_directories(file->parent_path(), ignored);
    append_line(*file, line);
  } catch (...) {
    // The evidence is lost; the failure itself still takes its course.
  }
}

void install_panic_evidence_hook() {
  const std::terminate_handler current = std::get_terminate();
  if (current == &on_terminate) return;
  previous_handler.store(current);
  std::set_terminate(&on_terminate);
}

}  // namespace wenvara_ui_lib::core
