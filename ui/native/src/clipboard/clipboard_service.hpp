#pragma once

#include <atomic>

#include "clipboard/clipboard_state.hpp"

namespace wenvara_ui_lib::clipboard {

class ClipboardHost;

// The system clipboard as the commands reach it (attached by the GUI; none
// headless), and the record of the writes every copy and clear goes through.
struct ClipboardService {
  std::atomic<ClipboardHost*> host{nullptr};
  portable::WriteBook book;
};

}  // namespace wenvara_ui_lib::clipboard
