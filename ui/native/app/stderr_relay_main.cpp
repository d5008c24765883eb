// wenvara-stderr: the program's standard error relay, started by the
// program itself with the descriptors it expects (core/stderr_relay_link.hpp)
// and its limits as arguments (core/stderr_relay_process.hpp).

#include "core/stderr_relay_process.hpp"

int main(int argc, char** argv) {
  wenvara_ui_lib::core::run_stderr_relay(wenvara_ui_lib::core::read_relay_args(argc, argv));
}
