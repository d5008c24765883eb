#include "platform/web_view.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

#include <fmt/format.h>

#include "core/stderr_print.hpp"
#include "platform/automation.hpp"
#include "platform/bridge_channel.hpp"
#include "platform/gtk_shell.hpp"
#include "platform/timing_report.hpp"
#include "shell/external_link.hpp"
#include "shell/file_drop.hpp"

namespace wenvara_ui_lib::platform {
namespace {

constexpr const char* kChannel = "wenvara";
// The script world of the bridge's own script, the only one in which the
// message handler exists: no other script, and no other frame, can post to it.
constexpr const char* kBridgeWorld = "wenvara-bridge";

struct ViewData {
  GtkShell* shell;
  core::WindowLabel label;
  WebKitWebView* view;
};

gboolean on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                    gpointer user_data) {
  auto* data = static_cast<ViewData*>(user_data);
  // Only a page of our own origin may talk to the native side.
  const char* uri = webkit_web_view_get_uri(data->view);
  if (uri == nullptr || !is_our_origin(uri)) {
    webkit_script_message_reply_return_error_message(reply, "origin not allowed");
    return TRUE;
  }
  handle_bridge_message(*data->shell, data->label, message, reply);
  return TRUE;
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    // No page opens a window of its own; a web link goes to the desktop's
    // browser instead, anything else nowhere.
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
        WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    if (uri != nullptr && shell::is_web_link(uri)) {
      if (auto opened = shell::open_in_browser(uri); !opened) {
        core::print_stderr("WARN could not open a link in the browser error=\"{}\"\n",
                           opened.error());
      }
    }
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
        WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    if (uri == nullptr || !is_our_origin(uri)) {
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
  }
  return FALSE;  // the default decision
}

// Files dragged in from another program are ours to take: the page only
// learns their paths through the drop event, and the view never navigates to
// them. Drags that start inside the page stay the web view's own.
bool is_outside_uri_drag(GtkWidget*, GdkDragContext* context) {
  if (gtk_drag_get_source_widget(context) != nullptr) return false;
  GdkAtom uri_list = gdk_atom_intern_static_string("text/uri-list");
  return g_list_find(gdk_drag_context_list_targets(context), uri_list) != nullptr;
}

gboolean on_drag_motion(GtkWidget* widget, GdkDragContext* context, gint, gint, guint time,
                        gpointer) {
  if (!is_outside_uri_drag(widget, context)) return FALSE;
  gdk_drag_status(context, GDK_ACTION_COPY, time);
  return TRUE;
}

gboolean on_drag_drop(GtkWidget* widget, GdkDragContext* context, gint, gint, guint time,
                      gpointer) {
  if (!is_outside_uri_drag(widget, context)) return FALSE;
  gtk_drag_get_data(widget, context, gdk_atom_intern_static_string("text/uri-list"), time);
  return TRUE;
}

void on_drag_leave(GtkWidget* widget, GdkDragContext* context, guint, gpointer) {
  if (is_outside_uri_drag(widget, context)) g_signal_stop_emission_by_name(widget, "drag-leave");
}

void on_drag_data_received(GtkWidget* widget, GdkDragContext* context, gint, gint,
                           GtkSelectionData* data, guint, guint time, gpointer) {
  if (gtk_drag_get_source_widget(context) != nullptr) return;
  g_signal_stop_emission_by_name(widget, "drag-data-received");
  const guchar* bytes = gtk_selection_data_get_data(data);
  const gint length = gtk_selection_data_get_length(data);
  const bool ok = bytes != nullptr && length >= 0;
  if (ok) {
    deliver_file_drop(
        WEBKIT_WEB_VIEW(widget),
        std::string_view(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length)));
  }
  gtk_drag_finish(context, ok, FALSE, time);
}

// No page opens a window of its own.
GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) {
  return nullptr;
}

// A fixed line on stderr marks each load of the main page finishing, for the
// start-up benchmark (timing reports only).
void on_load_reported(WebKitWebView*, WebKitLoadEvent event, gpointer user_data) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  if (static_cast<ViewData*>(user_data)->label != core::WindowLabel::Main) return;
  std::fputs("wenvara: main page load finished\n", stderr);
  std::fflush(stderr);
}

#ifdef WENVARA_TEST_HOOKS
// Test builds only: once the main window's page has loaded, run the async
// function body in WENVARA_TEST_HOOK_SCRIPT and print its result on stdout.
void on_test_hook_done(GObject* view, GAsyncResult* result, gpointer) {
  GError* error = nullptr;
  JSCValue* value =
      webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
  if (value == nullptr) {
    fmt::print("test-hook-error: {}\n", error->message);
    g_error_free(error);
  } else {
    char* text = jsc_value_to_string(value);
    fmt::print("test-hook: {}\n", text);
    g_free(text);
    g_object_unref(value);
  }
  std::fflush(stdout);
  // Then close the main window as its close button would, and report whether
  // it is still shown: closing must only hide it.
  if (std::getenv("WENVARA_TEST_HOOK_CLOSE_MAIN") != nullptr) {
    GtkWidget* window = gtk_widget_get_toplevel(GTK_WIDGET(view));
    if (!GTK_IS_WINDOW(window)) return;
    // The close request arrives as an event, sent from an idle callback of
    // GTK's: look once the main loop has nothing more urgent, after it.
    gtk_window_close(GTK_WINDOW(window));
    g_idle_add_full(
        G_PRIORITY_LOW,
        [](gpointer w) -> gboolean {
          fmt::print("test-hook-closed: visible={}\n",
                     gtk_widget_get_visible(GTK_WIDGET(w)) ? 1 : 0);
          std::fflush(stdout);
          return G_SOURCE_REMOVE;
        },
        window, nullptr);
  }
}

// Test builds only: with WENVARA_TEST_HOOK_DROP set, the main window's page
// asks for that URI list to be dropped on it, as if from a file manager, by
// posting to this handler of its own world once it listens for drops.
constexpr const char* kTestDropChannel = "testHookDrop";

void on_test_drop_asked(WebKitUserContentManager*, gpointer, gpointer view) {
  deliver_file_drop(WEBKIT_WEB_VIEW(view), std::getenv("WENVARA_TEST_HOOK_DROP"));
}

void offer_test_drop(WebKitWebView* view) {
  if (std::getenv("WENVARA_TEST_HOOK_DROP") == nullptr) return;
  WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(view);
  webkit_user_content_manager_register_script_message_handler(manager, kTestDropChannel);
  const std::string signal = fmt::format("script-message-received::{}", kTestDropChannel);
  g_signal_connect(manager, signal.c_str(), G_CALLBACK(on_test_drop_asked), view);
}

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer user_data) {
  auto* data = static_cast<ViewData*>(user_data);
  if (event != WEBKIT_LOAD_FINISHED || data->label != core::WindowLabel::Main) return;
  fmt::print("test-hook-loaded: {}\n", webkit_web_view_get_uri(view));
  std::fflush(stdout);
  const char* file = std::getenv("WENVARA_TEST_HOOK_SCRIPT");
  if (file == nullptr) return;
  gchar* body = nullptr;
  if (!g_file_get_contents(file, &body, nullptr, nullptr)) return;
  webkit_web_view_call_async_javascript_function(view, body, -1, nullptr, nullptr, nullptr, nullptr,
                                                 &on_test_hook_done, nullptr);
  g_free(body);
}
#endif

WebKitUserContentManager* content_manager(const AppContext& context) {
  WebKitUserContentManager* manager = webkit_user_content_manager_new();
  const std::string pattern = fmt::format("{}/*", PAGE_ORIGIN);
  const char* allow[] = {pattern.c_str(), nullptr};
  // The first script is the bridge itself and runs in the bridge's world; the
  // others give the page its interface and run in the page's world.
  bool bridge = true;
  for (const InjectedScript& script : context.scripts) {
    const std::string source(script.source);
    WebKitUserScript* user_script =
        bridge
            ? webkit_user_script_new_for_world(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
                                               kBridgeWorld, allow, nullptr)
            : webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                     WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow, nullptr);
    bridge = false;
    webkit_user_content_manager_add_script(manager, user_script);
    webkit_user_script_unref(user_script);
  }
#ifdef WENVARA_TEST_HOOKS
  // Test builds only: the GUI tests check that the page loads without any
  // content-security-policy violation and runs without an uncaught error.
  WebKitUserScript* recorder = webkit_user_script_new(
      "window.__testPolicyViolations = [];"
      "document.addEventListener('securitypolicyviolation', (e) =>"
      "  window.__testPolicyViolations.push(e.violatedDirective + ' ' + e.blockedURI));"
      "window.__testPageErrors = [];"
      "window.addEventListener('error', (e) => window.__testPageErrors.push(String(e.message)));"
      "window.addEventListener('unhandledrejection', (e) =>"
      "  window.__testPageErrors.push('unhandled rejection: ' + String(e.reason)));",
      WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr,
      nullptr);
  webkit_user_content_manager_add_script(manager, recorder);
  webkit_user_script_unref(recorder);
#endif
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, kChannel,
                                                                         kBridgeWorld);
  return manager;
}

}  // namespace

bool is_our_origin(std::string_view uri) {
  // The origin and then the path, so "wenvara://localhost.evil/" is not ours.
  return uri.starts_with(PAGE_ORIGIN) && uri.size() > PAGE_ORIGIN.size() &&
         uri[PAGE_ORIGIN.size()] == '/';
}

WebKitWebView* create_web_view(WebKitWebContext* web_context, GtkShell& shell,
                               core::WindowLabel label, std::string_view url) {
  WebKitUserContentManager* manager = content_manager(shell.context());
  // The small windows share the main window's web process: no process to
  // start on their first open, and one page heap and cache in memory.
  WebKitWebView* related =
      label == core::WindowLabel::Main ? nullptr : shell.web_view(core::WindowLabel::Main);
  WebKitWebView* view = new_web_view(web_context, manager, related);
  g_object_unref(manager);
  auto* data = new ViewData{&shell, label, view};
  g_object_set_data_full(G_OBJECT(view), "wenvara-view", data,
                         [](gpointer d) { delete static_cast<ViewData*>(d); });

  const std::string signal = fmt::format("script-message-with-reply-received::{}", kChannel);
  g_signal_connect(manager, signal.c_str(), G_CALLBACK(on_message), data);
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
  g_signal_connect(view, "create", G_CALLBACK(on_create), nullptr);
  if (label == core::WindowLabel::Main) {
    g_signal_connect(view, "drag-motion", G_CALLBACK(on_drag_motion), nullptr);
    g_signal_connect(view, "drag-drop", G_CALLBACK(on_drag_drop), nullptr);
    g_signal_connect(view, "drag-leave", G_CALLBACK(on_drag_leave), nullptr);
    g_signal_connect(view, "drag-data-received", G_CALLBACK(on_drag_data_received), nullptr);
  }
#ifdef WENVARA_TEST_HOOKS
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), data);
  if (label == core::WindowLabel::Main) offer_test_drop(view);
#endif
  if (timing::enabled()) {
    g_signal_connect(view, "load-changed", G_CALLBACK(on_load_reported), data);
  }

  WebKitSettings* settings = webkit_web_view_get_settings(view);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  // A page of forms and lists needs no GPU compositing, whose buffers cost
  // the web process about as much memory again as the page itself.
  webkit_settings_set_hardware_acceleration_policy(settings,
                                                   WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
#ifndef NDEBUG
  webkit_settings_set_enable_developer_extras(settings, TRUE);
#endif
  webkit_web_view_load_uri(view, fmt::format("{}/{}", PAGE_ORIGIN, url).c_str());
  return view;
}

void deliver_event(WebKitWebView* view, std::string_view event, std::string_view payload_json) {
  // The event name is ours and the payload is JSON, so both embed as literals.
  const std::string script =
      fmt::format("window.__WENVARA__.__deliver(\"{}\", {});", event, payload_json);
  webkit_web_view_evaluate_javascript(view, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
                                      nullptr);
}

void deliver_file_drop(WebKitWebView* view, std::string_view uri_list) {
  const std::vector<std::string> paths = shell::paths_from_uri_list(uri_list);
  if (paths.empty()) return;
  deliver_event(view, shell::kFileDropEvent, shell::file_drop_payload(paths));
}

}  // namespace wenvara_ui_lib::platform
