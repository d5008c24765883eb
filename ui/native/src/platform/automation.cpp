/*
 * Lets a WebDriver session drive the program and scripts presence answers, in builds that define
 * WENVARA_TEST_HOOKS. Once automation is allowed on the web context, a starting session marks that
 * context, and its request for a browsing context creates the main window. `new_web_view` reads
 * the mark to decide whether a view is driven.
 */
#include "platform/automation.hpp"

#ifdef WENVARA_TEST_HOOKS

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/window.hpp"
#include "platform/gtk_shell.hpp"
#include "tovrik_presence/scripted_provider.hpp"

namespace wenvara_ui_lib::platform {
namespace {

// Set on the web context once a session drives it.
constexpr const char* kDrivenKey = "wenvara-driven-by-automation";

// The session asks for a new browsing context: the main window while there
// is none; the program's other windows open only as the page asks for them.
WebKitWebView* on_create_web_view(WebKitAutomationSession*, gpointer user_data) {
  auto& shell = *static_cast<GtkShell*>(user_data);
  // With a main window already there, the request gets no view.
  if (shell.window(core::WindowLabel::Main) != nullptr) return nullptr;
  shell.create_window(core::WindowLabel::Main, shell.context().main_window);
  shell.show_main_window();
  return shell.web_view(core::WindowLabel::Main);
}

void on_automation_started(WebKitWebContext* context, WebKitAutomationSession* session,
                           gpointer user_data) {
  auto& shell = *static_cast<GtkShell*>(user_data);
  // Only non-null matters to `new_web_view`. The mark is set before the session's view request is
  // connected, and nothing here removes it.
  g_object_set_data(G_OBJECT(context), kDrivenKey, GINT_TO_POINTER(1));

  WebKitApplicationInfo* info = webkit_application_info_new();
  const std::string name(shell.context().product_name);
  webkit_application_info_set_name(info, name.c_str());
  unsigned major = 0;
  unsigned minor = 0;
  unsigned micro = 0;
  const std::string version(shell.context().version);
  // All three numbers must parse: "1.4.2" is reported as 1, 4, 2, while "1.4" fills only two and
  // leaves the version unset.
  if (std::sscanf(version.c_str(), "%u.%u.%u", &major, &minor, &micro) == 3) {
    webkit_application_info_set_version(info, major, minor, micro);
  }
  webkit_automation_session_set_application_info(session, info);
  // The session holds its own reference by now; this drops ours.
  webkit_application_info_unref(info);

  g_signal_connect(session, "create-web-view", G_CALLBACK(on_create_web_view), user_data);
}

}  // namespace

bool automation_requested(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    // Only an exact match counts, so "--automation=1" does not.
    if (std::string_view(argv[i]) == "--automation") return true;
  }
  return false;
}

void allow_automation(GtkShell& shell) {
  WebKitWebContext* context = shell.web_context();
  webkit_web_context_set_automation_allowed(context, TRUE);
  // The handler keeps a bare pointer, so the shell must outlive the signals of this context.
  g_signal_connect(context, "automation-started", G_CALLBACK(on_automation_started), &shell);
}

WebKitWebView* new_web_view(WebKitWebContext* context, WebKitUserContentManager* manager,
                            WebKitWebView* related) {
  // Automation control is fixed when a view is constructed, so a view made before the mark was set
  // stays undriven.
  const gboolean driven = g_object_get_data(G_OBJECT(context), kDrivenKey) != nullptr;
  if (related != nullptr) {
    // The view joins the context of `related`, but `driven` was read from `context`, so both
    // should be the same one.
    return WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", related, "settings",
                                        webkit_web_view_get_settings(related),
                                        "user-content-manager", manager,
                                        "is-controlled-by-automation", driven, nullptr));
  }
  return WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                      "user-content-manager", manager,
                                      "is-controlled-by-automation", driven, nullptr));
}

const tovrik_presence::PresenceProvider* scripted_presence() {
  using tovrik_presence::ScriptedProvider;
  const char* wanted = std::getenv("WENVARA_TEST_PRESENCE");
  if (wanted == nullptr) return nullptr;
  const std::string_view answer(wanted);
  // Static, so the returned pointer stays valid after the call.
  static const ScriptedProvider confirm(ScriptedProvider::Answer::Confirm);
  static const ScriptedProvider decline(ScriptedProvider::Answer::Decline);
  static const ScriptedProvider fail(ScriptedProvider::Answer::Fail);
  if (answer == "confirm") return &confirm;
  if (answer == "decline") return &decline;
  if (answer == "fail") return &fail;
  // Matching is case-sensitive: "Confirm" or an empty value ends here, as if the variable were
  // unset.
  return nullptr;
}

}  // namespace wenvara_ui_lib::platform

#endif
