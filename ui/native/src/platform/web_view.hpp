#pragma once

#include <webkit2/webkit2.h>

#include <string_view>

#include "core/window.hpp"

namespace wenvara_ui_lib::platform {

class GtkShell;

// A web view on our page at `url` (relative to our origin) in the shared web
// context, with the command bridge installed and navigation locked to our
// origin.
WebKitWebView* create_web_view(WebKitWebContext* web_context, GtkShell& shell,
                               core::WindowLabel label, std::string_view url);

// Hands an application event to the page's listeners.
void deliver_event(WebKitWebView* view, std::string_view event, std::string_view payload_json);

// Hands the local files of a dropped `text/uri-list` to the page as one
// file-drop event; a list naming none sends nothing.
void deliver_file_drop(WebKitWebView* view, std::string_view uri_list);

// Whether the address lies in our page's origin.
[[nodiscard]] bool is_our_origin(std::string_view uri);

}  // namespace wenvara_ui_lib::platform
