#pragma once

#include "core/run_group_table.hpp"

// The relay's side of the tool runs' groups (stderr_relay_process.hpp): the
// groups the program still listed when it went are ended by the relay, which
// outlives it, however it went.

namespace wenvara_ui_lib::core {

// Once `program` (the descriptor that hangs up when the program has ended)
// has hung up, SIGKILL to every group still listed in `table`; entries still
// starting are passed over: a child is listed before it runs the program,
// and one whose program has gone never runs it (spawn.hpp). Waits up to a second
// for the hang-up, as the program's descriptors close one after another as
// it ends; nothing is ended while the program lives.
void end_run_groups_left(int program, const RunGroupTable& table) noexcept;

}  // namespace wenvara_ui_lib::core
