#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstdint>

#include "core/run_group_table.hpp"

// What the program and its standard error relay (the `wenvara-stderr`
// helper) share: the descriptors the relay starts with and the page both
// map, through which the program asks for what it wrote to be delivered.

namespace wenvara_ui_lib::core::stderr_link {

// The relay's descriptors, set up by the program before it runs the helper.
inline constexpr int kData = 3;      // read end of the pipe on the program's descriptor 2
inline constexpr int kProgram = 4;   // hangs up once the program has ended
inline constexpr int kRequests = 5;  // a byte for every request to deliver
inline constexpr int kShared = 6;    // a memfd holding `Shared`
inline constexpr int kAnswers = 7;   // a byte for every answer; hangs up once the relay ends
inline constexpr int kCount = 5;     // kData to kAnswers

inline constexpr const char* kHelperName = "wenvara-stderr";

// A request is delivered once `delivered` reaches its number: everything
// written to descriptor 2 before it was asked has reached the reader, or
// been dropped because the reader stopped or left.
//
// `run_groups` lists the tool runs' process groups in progress
// (run_groups.hpp): the groups still listed when the program has gone, by
// whatever way, the relay ends.
//
// `program_group` is the program's process group, of which the relay is not
// a member (a signal to the program's job must not end its guard): the relay
// writes to a terminal as a member of it would (stderr_relay_process.hpp).
struct Shared {
  std::atomic<std::uint64_t> requested{0};
  std::atomic<std::uint64_t> delivered{0};
  RunGroupTable run_groups;
  std::atomic<pid_t> program_group{0};
};
static_assert(std::atomic<std::uint64_t>::is_always_lock_free);

}  // namespace wenvara_ui_lib::core::stderr_link
