#pragma once

#include "clipboard/clipboard_service.hpp"

namespace wenvara_ui_lib::platform {

// Makes the GTK clipboard the clipboard of the commands. Call on the GTK main
// thread after GTK is initialised, before its main loop runs; work from other
// threads then hops to that thread, waiting a bounded time for it to start.
// Without this call (the headless tool) there is no clipboard.
void attach_gtk_clipboard(clipboard::ClipboardService& clipboard);
// Call on the GTK main thread when its main loop has ended.
void detach_gtk_clipboard(clipboard::ClipboardService& clipboard);

}  // namespace wenvara_ui_lib::platform
