/*
 * Owns the program's windows and their web views, and carries out what commands, shortcuts and the
 * tray ask of them. Windows are kept by label in windows_, and the small ones are created at their
 * first toggle and reused after that. Closing the main window hides it, and a small one hides when
 * it loses the focus, through an idle callback that checks again first. Placement is computed in
 * physical pixels by the shell's own logic and turned back into GTK's application pixels here.
 * quit() clears the clipboard before it detaches it and stops the application.
 */
#include "platform/gtk_shell.hpp"

#include <cmath>
#include <string>
#include <vector>

#include "clipboard/clipboard_host.hpp"
#include "core/stderr_print.hpp"
#include "platform/file_dialogs.hpp"
#include "platform/gtk_clipboard.hpp"
#include "platform/page_scheme.hpp"
#include "platform/timing_report.hpp"
#include "platform/web_view.hpp"
#include "shell/tray_logic.hpp"

namespace wenvara_ui_lib::platform {
namespace {

using core::WindowLabel;

// A 1920 by 1080 area at x 1920 with scale 2 becomes 3840 by 2160 at x 3840. The placement code
// compares these with window sizes, which outer_size scales in the same way.
shell::Monitor to_monitor(GdkMonitor* monitor) {
  GdkRectangle area;
  gdk_monitor_get_geometry(monitor, &area);
  const int scale = gdk_monitor_get_scale_factor(monitor);
  // GDK reports application pixels; physical ones are those times the scale.
  return {.position = {area.x * scale, area.y * scale},
          .size = {static_cast<std::uint32_t>(area.width * scale),
                   static_cast<std::uint32_t>(area.height * scale)},
          .scale_factor = static_cast<double>(scale)};
}

std::vector<shell::Monitor> monitors(GdkDisplay* display) {
  std::vector<shell::Monitor> out;
  const int n = gdk_display_get_n_monitors(display);
  for (int i = 0; i < n; ++i)
    out.push_back(to_monitor(gdk_display_get_monitor(display, i)));
  return out;
}

// GDK gives null when it knows no such monitor, for instance when no primary one is set.
std::optional<shell::Monitor> optional_monitor(GdkMonitor* monitor) {
  if (monitor == nullptr) return std::nullopt;
  return to_monitor(monitor);
}

// An empty size becomes an error instead of a zero, and the placement functions receive it as it
// is. At scale 2, a window of 400 by 300 is reported as 800 by 600.
std::expected<shell::PhysicalSize, std::string> outer_size(GtkWindow* window) {
  int w = 0;
  int h = 0;
  gtk_window_get_size(window, &w, &h);
  if (w <= 0 || h <= 0) return std::unexpected(std::string("window has no size"));
  const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(window));
  return shell::PhysicalSize{static_cast<std::uint32_t>(w * scale),
                             static_cast<std::uint32_t>(h * scale)};
}

void log_warning(const shell::Warning& warning) {
  if (warning.error) {
    core::print_stderr("WARN {} error=\"{}\"\n", warning.message, *warning.error);
  } else {
    core::print_stderr("WARN {}\n", warning.message);
  }
}

// What the delayed hide needs. The window is kept alive by a reference of its own; the state is
// merely pointed to and must outlive the callback.
struct PendingBlurHide {
  GtkWidget* window;  // held
  const shell::ShellState* state;
};

// The idle source of a blur hide not yet done, on its window.
constexpr const char* kPendingBlurHide = "wenvara-pending-blur-hide";

// Asks again with the focus as it is now, since it may have come back after the event that queued
// this.
gboolean hide_if_still_unfocused(gpointer data) {
  const auto* pending = static_cast<PendingBlurHide*>(data);
  // The mark goes first: this source ends with this call, and its id must not be left for
  // drop_pending_blur_hide to remove.
  g_object_set_data(G_OBJECT(pending->window), kPendingBlurHide, nullptr);
  if (pending->state->hides_on_focus_change(
          gtk_window_has_toplevel_focus(GTK_WINDOW(pending->window)) != FALSE)) {
    gtk_widget_hide(pending->window);
  }
  return G_SOURCE_REMOVE;
}

// GLib calls this when the source goes, whether it ran or was removed early, so the window's
// reference is dropped once either way.
void free_pending_blur_hide(gpointer data) {
  auto* pending = static_cast<PendingBlurHide*>(data);
  g_object_unref(pending->window);
  delete pending;
}

// A small window that loses the focus hides, once what the display server
// sent along with the focus change has been handled. Our own chord's key grab
// takes the focus for the length of the press: the press, handled first, then
// toggles the window off instead of finding it hidden and showing it again.
gboolean hide_on_focus_out(GtkWidget* widget, GdkEvent*, gpointer state) {
  // Hiding the window takes its focus too: nothing more to do then.
  if (!gtk_widget_get_visible(widget) ||
      g_object_get_data(G_OBJECT(widget), kPendingBlurHide) != nullptr ||
      !static_cast<const shell::ShellState*>(state)->hides_on_focus_change(false)) {
    return FALSE;
  }
  // The round trip queues every event sent before it; they are handled
  // before an idle callback runs.
  gdk_display_sync(gtk_widget_get_display(widget));
  // The new reference keeps the widget valid even if it is destroyed before the callback runs.
  const guint source =
      g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, &hide_if_still_unfocused,
                      new PendingBlurHide{GTK_WIDGET(g_object_ref(widget)),
                                          static_cast<const shell::ShellState*>(state)},
                      &free_pending_blur_hide);
  // Marks the window as having a hide queued. A second focus loss then returns early, and showing
  // the window can find the source to cancel.
  g_object_set_data(G_OBJECT(widget), kPendingBlurHide, GUINT_TO_POINTER(source));
  return FALSE;
}

// A window shown again is not hidden for a focus it lost before.
void drop_pending_blur_hide(GtkWidget* widget, gpointer) {
  const guint source = GPOINTER_TO_UINT(g_object_get_data(G_OBJECT(widget), kPendingBlurHide));
  if (source == 0) return;
  g_object_set_data(G_OBJECT(widget), kPendingBlurHide, nullptr);
  // Removing the source also runs free_pending_blur_hide. An id of 0, which GLib never gives out,
  // means that nothing is queued.
  g_source_remove(source);
}

// TRUE stops GTK's default handler, which would destroy the window and leave windows_ with a
// dangling pointer.
gboolean hide_instead_of_close(GtkWidget* widget, GdkEvent*, gpointer) {
  gtk_widget_hide(widget);
  return TRUE;  // the window, its page and the process stay alive
}

// Sets the window up before it is first shown. Sizes are in application pixels and lose their
// fraction in the casts.
void apply_definition(GtkWindow* window, const shell::WindowDefinition& def) {
  // Copied into a string because a string_view need not end in the null that GTK expects.
  if (def.title) gtk_window_set_title(window, std::string(*def.title).c_str());
  gtk_window_set_default_size(window, static_cast<int>(def.width), static_cast<int>(def.height));
  // GTK takes both minimums in one hint, so with just one of them given no minimum is set.
  if (def.min_width && def.min_height) {
    GdkGeometry hints{};
    hints.min_width = static_cast<int>(*def.min_width);
    hints.min_height = static_cast<int>(*def.min_height);
    gtk_window_set_geometry_hints(window, nullptr, &hints, GDK_HINT_MIN_SIZE);
  }
  gtk_window_set_resizable(window, def.resizable ? TRUE : FALSE);
  gtk_window_set_decorated(window, def.decorations ? TRUE : FALSE);
  gtk_window_set_deletable(window, def.closable ? TRUE : FALSE);
  gtk_window_set_keep_above(window, def.always_on_top ? TRUE : FALSE);
  gtk_window_set_skip_taskbar_hint(window, def.skip_taskbar ? TRUE : FALSE);
  gtk_window_set_skip_pager_hint(window, def.skip_taskbar ? TRUE : FALSE);
  // This says whether the window may take the focus at all; focus_on_map says whether it asks for
  // it when it appears.
  gtk_window_set_accept_focus(window, def.focusable ? TRUE : FALSE);
  gtk_window_set_focus_on_map(window, def.focused ? TRUE : FALSE);
  if (def.centered) gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  if (def.maximized) gtk_window_maximize(window);
  if (def.fullscreen) gtk_window_fullscreen(window);
}

}  // namespace

GtkShell::GtkShell(GtkApplication* app, const AppContext& context, core::Services& services)
    : app_(app), context_(context), services_(services), web_context_(webkit_web_context_new()) {
  // Done before any view is created on this context, so that the first page load already finds the
  // scheme.
  register_page_scheme(web_context_, context_);
}

GtkShell::~GtkShell() {
  g_object_unref(web_context_);
}

// Builds the window around its web view and files both under the label. It does not look for an
// earlier window of that label, so callers check first, as toggle_small_window does.
GtkWindow* GtkShell::create_window(WindowLabel label, const shell::WindowDefinition& def) {
  GtkWindow* window = GTK_WINDOW(gtk_application_window_new(app_));
  apply_definition(window, def);
  WebKitWebView* view = create_web_view(web_context_, *this, label, def.url);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  // Showing the window does not show its children, so the view is made visible on its own here.
  gtk_widget_show(GTK_WIDGET(view));
  windows_[label] = {window, view};
  // The small windows are the ones a user summons and waits for.
  if (timing::enabled() && label != WindowLabel::Main) {
    timing::watch_shows("wenvara", core::window_label_name(label), window, view);
  }
  if (label == WindowLabel::Main) {
    g_signal_connect(window, "delete-event", G_CALLBACK(hide_instead_of_close), nullptr);
  } else {
    // The handler keeps a bare pointer to the shell state, so the services must outlive the
    // window.
    g_signal_connect(window, "focus-out-event", G_CALLBACK(hide_on_focus_out), &services_.shell);
    g_signal_connect(window, "show", G_CALLBACK(drop_pending_blur_hide), nullptr);
  }
  // Comes last, so that the handlers above are connected before the first show.
  if (def.visible) gtk_widget_show(GTK_WIDGET(window));
  return window;
}

// Null until create_window has run for the label; callers here treat that as nothing to do or as a
// reason to create it.
GtkWindow* GtkShell::window(WindowLabel label) const {
  const auto it = windows_.find(label);
  return it == windows_.end() ? nullptr : it->second.window;
}

WebKitWebView* GtkShell::web_view(WindowLabel label) const {
  const auto it = windows_.find(label);
  return it == windows_.end() ? nullptr : it->second.view;
}

// Brings the window back from being hidden, covered or minimised. It does not create one.
void GtkShell::show_main_window() {
  GtkWindow* main = window(WindowLabel::Main);
  if (main == nullptr) return;
  gtk_widget_show(GTK_WIDGET(main));
  gtk_window_present(main);
  gtk_window_deiconify(main);
}

void GtkShell::hide_window(WindowLabel label) {
  if (GtkWindow* w = window(label)) gtk_widget_hide(GTK_WIDGET(w));
}

// Collects three candidate monitors, the pointer's, the window's own and the primary, and lets
// center_on_monitor choose. Any of them can be missing.
void GtkShell::place_quick_access(GtkWindow* w) {
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(w));
  const auto all = monitors(display);
  std::optional<shell::Monitor> under_pointer;
  if (GdkSeat* seat = gdk_display_get_default_seat(display)) {
    if (GdkDevice* pointer = gdk_seat_get_pointer(seat)) {
      int x = 0;
      int y = 0;
      gdk_device_get_position(pointer, nullptr, &x, &y);
      if (GdkMonitor* m = gdk_display_get_monitor_at_point(display, x, y)) {
        const int scale = gdk_monitor_get_scale_factor(m);
        // The pointer comes in application pixels, while `all` is physical: x 1000 on a monitor of
        // scale 2 is looked up as 2000.
        under_pointer = shell::monitor_at_point(all, static_cast<double>(x) * scale,
                                                static_cast<double>(y) * scale);
      }
    }
  }
  // A window that was never realized has no GdkWindow yet, and so no current monitor.
  GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(w));
  const auto current =
      gdk_window != nullptr
          ? optional_monitor(gdk_display_get_monitor_at_window(display, gdk_window))
          : std::nullopt;
  const auto primary = optional_monitor(gdk_display_get_primary_monitor(display));
  const shell::Placement placement =
      shell::center_on_monitor(outer_size(w), under_pointer, current, primary);
  if (placement.warning) log_warning(*placement.warning);
  // With no position of ours to move to, GTK can be asked to centre the window itself.
  if (placement.centre_by_shell) gtk_window_set_position(w, GTK_WIN_POS_CENTER_ALWAYS);
  if (placement.move_to) {
    const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(w));
    // gtk_window_move wants application pixels again: a physical x of 3000 at scale 2 becomes
    // 1500.
    gtk_window_move(w, placement.move_to->x / scale, placement.move_to->y / scale);
  }
}

// Works from the tray icon's last cached rectangle, with the primary monitor passed along as well.
// Without a target position the window is not moved.
void GtkShell::place_popover(GtkWindow* w) {
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(w));
  const auto all = monitors(display);
  const shell::Placement placement =
      shell::anchor_popover(outer_size(w), shell::tray_rect_cache().load(), all,
                            optional_monitor(gdk_display_get_primary_monitor(display)));
  if (placement.warning) log_warning(*placement.warning);
  if (placement.move_to) {
    const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(w));
    gtk_window_move(w, placement.move_to->x / scale, placement.move_to->y / scale);
  }
}

// A visible window is hidden. Otherwise it is created if needed, placed, shown and presented.
// Placement runs at every showing, since the pointer, the tray or the monitors may have changed
// since the last one.
void GtkShell::toggle_small_window(WindowLabel label, const shell::WindowDefinition& def,
                                   void (GtkShell::*place)(GtkWindow*)) {
  if (timing::enabled()) timing::report("wenvara", "toggle", core::window_label_name(label));
  GtkWindow* w = window(label);
  if (w != nullptr && gtk_widget_get_visible(GTK_WIDGET(w))) {
    gtk_widget_hide(GTK_WIDGET(w));
    return;
  }
  if (w == nullptr) w = create_window(label, def);
  (this->*place)(w);
  // Shown after placing, so that it does not appear at its old position first.
  gtk_widget_show(GTK_WIDGET(w));
  gtk_window_present(w);
}

void GtkShell::toggle_quick_access() {
  toggle_small_window(WindowLabel::QuickAccess, shell::QUICK_ACCESS_WINDOW,
                      &GtkShell::place_quick_access);
}

void GtkShell::toggle_popover() {
  toggle_small_window(WindowLabel::Popover, shell::POPOVER_WINDOW, &GtkShell::place_popover);
}

void GtkShell::focus_if_visible(WindowLabel label) {
  GtkWindow* w = window(label);
  // gtk_window_present would also show a hidden window, hence the visibility test.
  if (w != nullptr && gtk_widget_get_visible(GTK_WIDGET(w))) gtk_window_present(w);
}

// False means that the label has no window yet and the event is dropped, not queued. True says
// that it was handed to a view, not that the page acted on it.
bool GtkShell::emit_to(WindowLabel label, std::string_view event, std::string_view payload_json) {
  WebKitWebView* view = web_view(label);
  if (view == nullptr) return false;
  deliver_event(view, event, payload_json);
  return true;
}

// Must run on the GTK main thread, as detaching the clipboard requires.
void GtkShell::quit(int exit_code) {
  exit_code_ = exit_code;
  // A value we copied must not outlive the program on the clipboard, where
  // clipboard managers keep it. On the main thread this runs in place.
  (void)clipboard::clear_last_write(services_.clipboard);
  // Takes the clipboard host away from the commands, so the clearing above has to come before it.
  detach_gtk_clipboard(services_.clipboard);
  g_application_quit(G_APPLICATION(app_));
}

void GtkShell::open_file_dialog(WindowLabel parent, const shell::OpenDialogOptions& options,
                                core::ReplyChannel reply) {
  // The qualifier is needed: inside the class the plain name finds this method instead of the free
  // function. A label without a window gives a null parent, which the dialog accepts.
  platform::open_file_dialog(window(parent), options, std::move(reply));
}

void GtkShell::save_file_dialog(WindowLabel parent, const shell::SaveDialogOptions& options,
                                core::ReplyChannel reply) {
  platform::save_file_dialog(window(parent), options, std::move(reply));
}

}  // namespace wenvara_ui_lib::platform
