#pragma once

#include <webkit2/webkit2.h>

#include "tovrik_presence/provider.hpp"

namespace wenvara_ui_lib::platform {

class GtkShell;

// WebDriver may drive the program only in test-hook builds; a release build
// holds none of the code below.
#ifdef WENVARA_TEST_HOOKS
// Whether the command line asks to be driven (`--automation`, which the
// journeys have the WebDriver server pass).
[[nodiscard]] bool automation_requested(int argc, char** argv);

// Lets one WebDriver session drive the program: its first new browsing
// context becomes the main window, and every window made afterwards is
// driven too, with the same page and bridge as ever.
void allow_automation(GtkShell& shell);

// A web view in the context with the content manager; with `related`, in its
// web process and with its settings. Driven by the session once one drives
// the context.
[[nodiscard]] WebKitWebView* new_web_view(WebKitWebContext* context,
                                          WebKitUserContentManager* manager,
                                          WebKitWebView* related);

// The presence answer that WENVARA_TEST_PRESENCE scripts for every prompt
// ("confirm", "decline" or "fail"), so driven journeys can reveal and copy;
// null when it scripts none and the system's prompt stays.
[[nodiscard]] const tovrik_presence::PresenceProvider* scripted_presence();
#else
[[nodiscard]] inline bool automation_requested(int, char**) {
  return false;
}
inline void allow_automation(GtkShell&) {}
[[nodiscard]] inline WebKitWebView* new_web_view(WebKitWebContext* context,
                                                 WebKitUserContentManager* manager,
                                                 WebKitWebView* related) {
  if (related != nullptr) {
    // A related view takes its context and, given here, its settings from `related`.
    return WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", related, "settings",
                                        webkit_web_view_get_settings(related),
                                        "user-content-manager", manager, nullptr));
  }
  return WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                      "user-content-manager", manager, nullptr));
}
[[nodiscard]] inline const tovrik_presence::PresenceProvider* scripted_presence() {
  return nullptr;
}
#endif

}  // namespace wenvara_ui_lib::platform
