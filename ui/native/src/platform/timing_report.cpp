/*
 * Prints timestamped lines to stderr as a watched window is shown, painted, focused and hidden.
 * watch_shows ties one Watch to the window and connects the signal handlers that share it. Mapping
 * the window arms the paint and focus flags; the first suitable draw clears one, and a loop of
 * script evaluations and short timers clears the other. Unmapping clears both, which ends whatever
 * was still pending.
 */
#include "platform/timing_report.hpp"

#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace wenvara_ui_lib::platform::timing {
namespace {

// The page answers this within a frame or two of gaining the focus; asking
// every few milliseconds keeps the report close without loading the page.
constexpr const char* kFocusCheck =
    "document.hasFocus() && document.activeElement instanceof HTMLInputElement";
constexpr guint kFocusPollMs = 2;
// Five seconds in microseconds, the unit of g_get_monotonic_time; a show that gets no focus by
// then goes without a "focused" line.
constexpr gint64 kFocusPollForUs = 5'000'000;

struct Watch {
  std::string who;
  std::string window;
  WebKitWebView* view = nullptr;
  bool awaiting_paint = false;
  bool awaiting_focus = false;
  gint64 poll_until = 0;  // g_get_monotonic_time

  unsigned show = 0;  // which show a pending focus check belongs to
};

// Goes with one script evaluation and is freed by on_focus_checked. An answer to a question asked
// in show 1 is dropped if show 2 has begun, since the two numbers then differ.
struct FocusCheck {
  Watch* watch;
  unsigned show;
};

void poll_focus(Watch& watch);

void on_focus_checked(GObject* view, GAsyncResult* result, gpointer data) {
  auto* check = static_cast<FocusCheck*>(data);
  Watch& watch = *check->watch;
  // Taken before the check is freed. A stale answer still goes through the finish call below, so
  // that its value or error is released.
  const bool current = check->show == watch.show && watch.awaiting_focus;
  delete check;
  GError* error = nullptr;
  JSCValue* value =
      webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error);
  bool focused = false;
  if (value != nullptr) {
    focused = jsc_value_is_boolean(value) && jsc_value_to_boolean(value);
    g_object_unref(value);
  } else {
    g_error_free(error);
  }
  if (!current) return;
  if (focused) {
    watch.awaiting_focus = false;
    report(watch.who, "focused", watch.window);
    return;
  }
  if (g_get_monotonic_time() >= watch.poll_until) {
    watch.awaiting_focus = false;
    return;
  }
  // The timer starts only after an answer, so a slow page does not gather a queue of questions
  // from this loop. It fires once; poll_focus begins the next round.
  g_timeout_add(
      kFocusPollMs,
      [](gpointer w) -> gboolean {
        poll_focus(*static_cast<Watch*>(w));
        return G_SOURCE_REMOVE;
      },
      &watch);
}

void poll_focus(Watch& watch) {
  // The window may have been hidden while the timer ran.
  if (!watch.awaiting_focus) return;
  webkit_web_view_evaluate_javascript(watch.view, kFocusCheck, -1, nullptr, nullptr, nullptr,
                                      &on_focus_checked, new FocusCheck{&watch, watch.show});
}

gboolean on_map(GtkWidget*, GdkEvent*, gpointer data) {
  auto& watch = *static_cast<Watch*>(data);
  report(watch.who, "shown", watch.window);
  // Raised before poll_focus, which copies the number into its check.
  ++watch.show;
  watch.awaiting_paint = true;
  watch.awaiting_focus = true;
  watch.poll_until = g_get_monotonic_time() + kFocusPollForUs;
  poll_focus(watch);
  return FALSE;
}

gboolean on_unmap(GtkWidget*, GdkEvent*, gpointer data) {
  auto& watch = *static_cast<Watch*>(data);
  watch.awaiting_paint = false;
  watch.awaiting_focus = false;
  report(watch.who, "hidden", watch.window);
  return FALSE;
}

// Draws come again and again during a show; the flag lets only the first one with a loaded page
// report.
gboolean on_view_drawn(GtkWidget* view, cairo_t*, gpointer data) {
  auto& watch = *static_cast<Watch*>(data);
  if (!watch.awaiting_paint) return FALSE;
  // A blank view drawn before the page has loaded is not what the user waits for.
  if (webkit_web_view_is_loading(WEBKIT_WEB_VIEW(view))) return FALSE;
  watch.awaiting_paint = false;
  report(watch.who, "painted", watch.window);
  return FALSE;
}

}  // namespace

bool enabled() {
  // Read once, at the first call; the variable counts as set even when its value is empty.
  static const bool on = std::getenv("WENVARA_REPORT_TIMING") != nullptr;
  return on;
}

void report(std::string_view who, std::string_view what, std::string_view window) {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  // 12 s and 345,678,901 ns give 12,000,000 + 345,678 = 12,345,678; the division drops the rest.
  const long long micros = static_cast<long long>(now.tv_sec) * 1'000'000 + now.tv_nsec / 1000;
  // A string_view need not end in a null byte, so each length is passed along.
  std::fprintf(stderr, "%.*s: %.*s %.*s %lld\n", static_cast<int>(who.size()), who.data(),
               static_cast<int>(what.size()), what.data(), static_cast<int>(window.size()),
               window.data(), micros);
  std::fflush(stderr);
}

void watch_shows(std::string_view who, std::string_view window_name, GtkWindow* window,
                 WebKitWebView* view) {
  auto* watch =
      new Watch{.who = std::string(who), .window = std::string(window_name), .view = view};
  // Lives as long as the window, which is never destroyed while the program runs.
  g_object_set_data_full(G_OBJECT(window), "wenvara-timing", watch,
                         [](gpointer w) { delete static_cast<Watch*>(w); });
  // GTK delivers map-event and unmap-event only to windows that have this mask.
  gtk_widget_add_events(GTK_WIDGET(window), GDK_STRUCTURE_MASK);
  g_signal_connect(window, "map-event", G_CALLBACK(on_map), watch);
  g_signal_connect(window, "unmap-event", G_CALLBACK(on_unmap), watch);
  g_signal_connect_after(view, "draw", G_CALLBACK(on_view_drawn), watch);
}

}  // namespace wenvara_ui_lib::platform::timing
