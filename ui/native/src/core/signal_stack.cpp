#include "core/signal_stack.hpp"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <tuple>
#include <utility>

namespace wenvara_ui_lib::core {

namespace {

// Room for the handler and what it calls, whatever the sanitizers add.
constexpr std::size_t kMinBytes = 64 * 1024;

std::size_t page_bytes() {
  const long page = ::sysconf(_SC_PAGESIZE);
  return page > 0 ? static_cast<std::size_t>(page) : 4096;
}

std::size_t stack_bytes() {
  const long least = ::sysconf(_SC_SIGSTKSZ);
  const std::size_t want = std::max(kMinBytes, static_cast<std::size_t>(std::max(least, 0L)));
  return (want + page_bytes() - 1) / page_bytes() * page_bytes();
}

bool has_signal_stack() {
  stack_t now{};
  return ::sigaltstack(nullptr, &now) == 0 && (now.ss_flags & SS_DISABLE) == 0;
}

// The mapping and its size when it became the thread's stack; none otherwise.
// A page below the stack is left inaccessible, so that a handler that
// overran it would fault rather than write over what lies there.
std::pair<void*, std::size_t> install() {
  if (has_signal_stack()) return {nullptr, 0};
  const std::size_t size = page_bytes() + stack_bytes();
  void* mem =
      ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
  if (mem == MAP_FAILED) return {nullptr, 0};
  const stack_t stack{static_cast<char*>(mem) + page_bytes(), 0, stack_bytes()};
  if (::mprotect(mem, page_bytes(), PROT_NONE) != 0 || ::sigaltstack(&stack, nullptr) != 0) {
    ::munmap(mem, size);
    return {nullptr, 0};
  }
  return {mem, size};
}

}  // namespace

void use_signal_stack_for_good() noexcept {
  (void)install();
}

SignalStack::SignalStack() noexcept {
  std::tie(stack_, size_) = install();
}

SignalStack::~SignalStack() {
  if (stack_ == nullptr) return;
  const stack_t off{nullptr, SS_DISABLE, 0};
  ::sigaltstack(&off, nullptr);
  ::munmap(stack_, size_);
}

}  // namespace wenvara_ui_lib::core
