#pragma once

#include "bridge/registry.hpp"
#include "core/invocation.hpp"
#include "core/reply.hpp"
#include "core/services.hpp"

namespace wenvara_ui_lib::bridge {

// Answers one call of the page, exactly once: the access list first, then
// the command of that name, else "Command {} not found". The desktop program
// and the headless tool both come here.
void dispatch(const Registry& registry, core::Services& services, core::Invocation inv);

// The shell's answer to a name that is no command.
[[nodiscard]] core::Reply not_found(std::string_view name);

}  // namespace wenvara_ui_lib::bridge
