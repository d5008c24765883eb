/*
 * Passes the command line through a non-returning wrapper to wenvara_ui_lib::run.
 */
#include "platform/app.hpp"

namespace wenvara_ui {

[[noreturn]] void main(int argc, char** argv) {
  wenvara_ui_lib::run(argc, argv);
}

}  // namespace wenvara_ui

int main(int argc, char** argv) {
  wenvara_ui::main(argc, argv);
}
