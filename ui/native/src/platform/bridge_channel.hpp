#pragma once

#include <webkit2/webkit2.h>

#include "core/window.hpp"

namespace wenvara_ui_lib::platform {

class GtkShell;

// Takes one message of the page's bridge script ({cmd, args}) and answers it
// through `reply` exactly once, on the GTK main thread, whichever thread the
// command answers from.
void handle_bridge_message(GtkShell& shell, core::WindowLabel label, JSCValue* message,
                           WebKitScriptMessageReply* reply);

}  // namespace wenvara_ui_lib::platform
