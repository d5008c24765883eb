/*
 * Turns an exception that escaped a command's handler into a panic log line and an error reply
 * naming only the command.
 */
#include "core/command.hpp"

#include <fmt/format.h>

#include "core/panic_log.hpp"

namespace wenvara_ui_lib::core {

void answer_panic(const Invocation& inv, const std::exception_ptr& failure) {
  // Kept for anything thrown that is not a std::exception; that log message then lacks the
  // command's name.
  std::string what = "<non-string panic payload>";
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& ex) {
    what = fmt::format("command {} failed: {}", inv.command, ex.what());
  } catch (...) {
  }
  record_panic_evidence(what);
  inv.reply(encode_error(
      ipc::UiIpcError(ipc::UiIpcError::NotReachable{"<local>", inv.command + " task panicked"})));
}

}  // namespace wenvara_ui_lib::core
