// wenvara-stderr: the program's standard error relay, started by the
// program itself with the descriptors it expects (core/stderr_relay_link.hpp).

#include "core/stderr_relay_process.hpp"

int main() {
  wenvara_ui_lib::core::run_stderr_relay();
}
