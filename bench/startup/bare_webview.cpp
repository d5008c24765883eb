// The baseline for the desktop program's benchmarks: a bare GTK 3 window with
// one WebKitGTK view on a static page.
//
//   bare_webview                      shown at once (the start-up benchmark): a
//                                     line on stderr when the page load finishes
//   bare_webview --felt WIDTH HEIGHT  built hidden with its page loaded; each
//                                     SIGUSR1 toggles it, and with
//                                     WENVARA_REPORT_TIMING set the moments of
//                                     each show go to stderr as the program's do
//   bare_webview --polls MS           hidden, its page making one script-message
//                                     round trip every MS milliseconds, answered
//                                     at once with a fixed status-sized reply:
//                                     what polling costs inside the web engine
//
// Either way it idles until it is stopped, like the program under the benchmark.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "platform/timing_report.hpp"

namespace {

namespace timing = wenvara_ui_lib::platform::timing;

constexpr const char* kPage = R"(<!doctype html>
<html lang="en">
<head><meta charset="utf-8"><title>Baseline</title></head>
<body><h1>Baseline</h1><p>A static page.</p></body>
</html>)";

// The felt-latency floor: a text input that has the focus whenever the window does.
constexpr const char* kFeltPage = R"(<!doctype html>
<html lang="en">
<head><meta charset="utf-8"><title>Baseline</title></head>
<body><h1>Baseline</h1><input autofocus placeholder="Search"></body>
</html>)";

// The page's side of a poll: a message to the native handler and a parse of
// its answer, as the program's bridge does, on a timer.
constexpr const char* kPollPage = R"(<!doctype html>
<html lang="en">
<head><meta charset="utf-8"><title>Baseline</title></head>
<body><h1>Baseline</h1><p>A page that polls.</p>
<script>
  const every = Number(new URLSearchParams(location.hash.slice(1)).get("ms"));
  let last = null;
  setInterval(() => {
    window.webkit.messageHandlers.poll.postMessage("vault_status").then((text) => {
      last = JSON.parse(text);
    });
  }, every);
</script></body>
</html>)";

constexpr const char* kPollReply =
    R"({"ok":true,"value":{"protocol_version":13,"unlocked":true,"vault_path":)"
    R"("/home/user/.tovrik/vault.tovrik","daemon_reachable":true,"outdated_daemon":false}})";

gboolean on_poll(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                 gpointer) {
  JSCValue* answer = jsc_value_new_string(jsc_value_get_context(message), kPollReply);
  webkit_script_message_reply_return_value(reply, answer);
  g_object_unref(answer);
  return TRUE;
}

GtkWidget* polling_view() {
  WebKitUserContentManager* manager = webkit_user_content_manager_new();
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, "poll", nullptr);
  g_signal_connect(manager, "script-message-with-reply-received::poll", G_CALLBACK(on_poll),
                   nullptr);
  GtkWidget* view = webkit_web_view_new_with_user_content_manager(manager);
  g_object_unref(manager);
  return view;
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  std::fputs("bare_webview: page load finished\n", stderr);
  std::fflush(stderr);
}

gboolean on_toggle(gpointer window) {
  GtkWidget* widget = GTK_WIDGET(window);
  timing::report("bare_webview", "toggle", "bare");
  if (gtk_widget_get_visible(widget)) {
    gtk_widget_hide(widget);
  } else {
    gtk_widget_show(widget);
    gtk_window_present(GTK_WINDOW(window));
  }
  return G_SOURCE_CONTINUE;
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  const bool felt = argc == 4 && std::strcmp(argv[1], "--felt") == 0;
  const bool polls = argc == 3 && std::strcmp(argv[1], "--polls") == 0;
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  if (felt) {
    gtk_window_set_default_size(GTK_WINDOW(window), std::atoi(argv[2]), std::atoi(argv[3]));
  } else {
    gtk_window_set_default_size(GTK_WINDOW(window), 1280, 820);  // as the main window
  }
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

  // Only the polling page has a message handler: the baselines stay bare.
  GtkWidget* view = polls ? polling_view() : webkit_web_view_new();
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), nullptr);
  gtk_container_add(GTK_CONTAINER(window), view);
  if (polls) {
    // Hidden, as the program is in the tray.
    const std::string base = std::string("about:blank#ms=") + argv[2];
    webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), kPollPage, base.c_str());
    gtk_widget_show(view);
  } else if (felt) {
    webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), kFeltPage, "about:blank");
    gtk_widget_show(view);
    if (timing::enabled())
      timing::watch_shows("bare_webview", "bare", GTK_WINDOW(window), WEBKIT_WEB_VIEW(view));
    g_unix_signal_add(SIGUSR1, &on_toggle, window);
  } else {
    webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), kPage, "about:blank");
    gtk_widget_show_all(window);
  }

  gtk_main();
  return 0;
}
