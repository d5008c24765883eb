#pragma once

#include <asio/io_context.hpp>
#include <asio/thread_pool.hpp>

namespace wenvara_ui_lib::bridge {

// The async runtime of the commands: worker threads that run command tasks,
// and a pool for blocking work that tasks await. Made on first use and kept
// until the process ends.
struct Runtime {
  asio::io_context& io;
  asio::thread_pool& blocking;
};

Runtime runtime();

}  // namespace wenvara_ui_lib::bridge
