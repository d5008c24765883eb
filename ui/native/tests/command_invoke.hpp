#pragma once

#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "bridge/dispatcher.hpp"
#include "invocation_testing.hpp"

namespace wenvara_ui_lib::bridge::test {

// Runs one command through the dispatcher, as the shell would, and waits for
// its answer.
inline Reply invoke(std::string command, std::string_view args_json) {
  auto answered = std::make_shared<std::promise<Reply>>();
  std::future<Reply> reply = answered->get_future();
  Invocation inv = invocation(std::move(command), args_json);
  inv.reply = [answered](Reply r) { answered->set_value(std::move(r)); };
  if (!invoke_handler(inv)) return not_found(inv.command);
  return reply.get();
}

}  // namespace wenvara_ui_lib::bridge::test
