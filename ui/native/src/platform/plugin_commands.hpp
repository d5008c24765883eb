#pragma once

#include "bridge/invocation.hpp"
#include "platform/context.hpp"

namespace wenvara_ui_lib::platform {

// The shell's own "plugin:" commands. Returns false for any other name and
// leaves the invocation alone; otherwise answers it.
bool handle_plugin_command(bridge::Invocation& inv, const AppContext& context);

}  // namespace wenvara_ui_lib::platform
