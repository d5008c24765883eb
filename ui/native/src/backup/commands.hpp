/*
 * Offers the backup command table that the registry merges with the others.
 */
#pragma once

#include <span>

#include "core/command.hpp"

namespace wenvara_ui_lib::backup {

std::span<const core::Command> commands();

}  // namespace wenvara_ui_lib::backup
