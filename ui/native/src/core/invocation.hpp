#pragma once

#include <optional>
#include <string>

#include "core/reply.hpp"
#include "core/window.hpp"
#include "tovrik_proto/json/document.hpp"

namespace wenvara_ui_lib::core {

class Shell;

// Who called: the window, and the shell that owns it (none when headless).
struct Caller {
  WindowLabel window = WindowLabel::Main;
  Shell* shell = nullptr;
};

// One call of the page: the command name, the arguments and the channel the
// reply goes back through, exactly once.
struct Invocation {
  std::string command;
  // The argument object as the page-argument view (keys once, ascending);
  // empty when the page sent a byte body instead.
  std::optional<tovrik_proto::json::Document> args;
  ReplyChannel reply;
  Caller caller;
};

}  // namespace wenvara_ui_lib::core
