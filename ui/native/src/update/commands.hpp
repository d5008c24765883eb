#pragma once

#include <span>

#include "core/command.hpp"

namespace wenvara_ui_lib::update {

// The page commands of this module.
[[nodiscard]] std::span<const core::Command> commands();

}  // namespace wenvara_ui_lib::update
