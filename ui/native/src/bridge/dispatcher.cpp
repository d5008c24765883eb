#include "bridge/dispatcher.hpp"

#include <array>
#include <exception>

#include <fmt/format.h>
#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>

#include "bridge/commands.hpp"
#include "bridge/runtime.hpp"
#include "ipc/ui_ipc_error.hpp"
#include "panic_log.hpp"

namespace wenvara_ui_lib::bridge {

namespace {

std::array<std::span<const CommandEntry>, 4> tables() {
  return {shell_commands(), window_commands(), vault_commands(), reveal_commands()};
}

// A command that failed unexpectedly still answers, so the page never waits
// forever. Neither the arguments nor the failure's text go into the answer.
Reply failed(const Invocation& inv) {
  return Reply::error(
      ipc::UiIpcError(ipc::UiIpcError::NotReachable{"<local>", inv.command + " task panicked"})
          .page_object());
}

void record_panic(const Invocation& inv, std::exception_ptr e) {
  std::string what = "<non-string panic payload>";
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    what = fmt::format("command {} failed: {}", inv.command, ex.what());
  } catch (...) {
  }
  record_panic_evidence(what);
}

asio::awaitable<void> run_async(Invocation inv, AsyncHandler handler) {
  std::exception_ptr failure;
  try {
    Reply reply = co_await handler(inv);
    inv.reply(std::move(reply));
    co_return;
  } catch (...) {
    failure = std::current_exception();
  }
  record_panic(inv, failure);
  inv.reply(failed(inv));
}

}  // namespace

const CommandEntry* find_command(std::string_view name) {
  for (std::span<const CommandEntry> table : tables()) {
    for (const CommandEntry& entry : table) {
      if (entry.name == name) return &entry;
    }
  }
  return nullptr;
}

Reply not_found(std::string_view name) {
  return Reply::error_text(fmt::format("Command {} not found", name));
}

bool invoke_handler(Invocation& inv) {
  const CommandEntry* entry = find_command(inv.command);
  if (entry == nullptr) return false;
  if (entry->sync != nullptr) {
    try {
      Reply reply = entry->sync(inv);
      inv.reply(std::move(reply));
    } catch (...) {
      record_panic(inv, std::current_exception());
      inv.reply(failed(inv));
    }
    return true;
  }
  asio::co_spawn(runtime().io, run_async(std::move(inv), entry->async), asio::detached);
  return true;
}

}  // namespace wenvara_ui_lib::bridge
