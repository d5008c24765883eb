#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string_view>

// With WENVARA_REPORT_TIMING set, fixed lines on stderr mark the moments a
// user feels, for the benchmarks in bench/; nothing else changes. Only GTK and
// WebKit are used here, so the benchmarks' bare baseline window reports its
// moments with the same code.
namespace wenvara_ui_lib::platform::timing {

[[nodiscard]] bool enabled();

// "<who>: <what> <window> <CLOCK_MONOTONIC in microseconds>".
void report(std::string_view who, std::string_view what, std::string_view window);

// After every show of `window`: "shown" when it is mapped, "painted" when its
// web view is first drawn with its page loaded, and "focused" when the page
// has the focus in a text input. "hidden" when it is unmapped.
void watch_shows(std::string_view who, std::string_view window_name, GtkWindow* window,
                 WebKitWebView* view);

}  // namespace wenvara_ui_lib::platform::timing
