#pragma once

// A real memory fault for the tests of what a crash leaves behind. A store
// through a null pointer would not do: the undefined-behaviour sanitizer
// reports it and exits before any signal is raised. A page mapped without
// access faults alike in every build.

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>

namespace wenvara_test {

[[noreturn]] inline void memory_fault() {
  void* page = ::mmap(nullptr, static_cast<size_t>(::sysconf(_SC_PAGESIZE)), PROT_NONE,
                      MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (page == MAP_FAILED) std::abort();
  *static_cast<volatile int*>(page) = 1;
  std::abort();  // not reached: the store faults
}

}  // namespace wenvara_test
