#include "platform/tray.hpp"

#include <gtk/gtk.h>

#include <memory>

#include <fmt/format.h>
#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>

#include "core/stderr_print.hpp"
#include "platform/gtk_shell.hpp"
#include "platform/hotkey.hpp"
#include "platform/tray_sni.hpp"
#include "platform/tray_x_errors.hpp"
#include "shell/tray_icon.hpp"
#include "shell/tray_item.hpp"
#include "shell/tray_logic.hpp"
#include "vault/lock.hpp"

// GtkStatusIcon is the X11 tray facility that reports clicks and the icon's
// rectangle; GTK 3 marks it deprecated.
G_GNUC_BEGIN_IGNORE_DEPRECATIONS

namespace wenvara_ui_lib::platform {
namespace {

// The same lock as the page's: live codes and our clipboard copy go with it.
asio::awaitable<void> tray_lock_task(core::Services& services) {
  auto ok = co_await vault::lock_now(services);
  if (!ok) core::print_stderr("WARN lock_now from tray failed error={}\n", ok.error().debug());
}

void run_action(GtkShell& shell, shell::TrayAction action) {
  switch (action) {
    case shell::TrayAction::LockNow:
      asio::co_spawn(shell.services().runtime.io(), tray_lock_task(shell.services()),
                     asio::detached);
      break;
    case shell::TrayAction::ShowMainWindow:
      shell.show_main_window();
      break;
    case shell::TrayAction::Quit:
      shell.quit(0);
      break;
    case shell::TrayAction::TogglePopover:
      shell.toggle_popover();
#ifdef WENVARA_TEST_HOOKS
      report_small_window(shell, core::WindowLabel::Popover);
#endif
      break;
    case shell::TrayAction::None:
      break;
  }
}

void on_menu_item(GtkMenuItem* item, gpointer user_data) {
  const auto* id = static_cast<const char*>(g_object_get_data(G_OBJECT(item), "wenvara-id"));
  run_action(*static_cast<GtkShell*>(user_data), shell::tray_menu_action(id));
}

void handle_icon_event(GtkShell& shell, const shell::TrayIconEvent& event) {
  run_action(shell, shell::handle_tray_icon_event(shell::tray_rect_cache(), event));
}

std::optional<shell::TrayRect> icon_rect(GtkStatusIcon* icon) {
  GdkRectangle area;
  if (!gtk_status_icon_get_geometry(icon, nullptr, &area, nullptr)) return std::nullopt;
  // GTK reports application (logical) pixels.
  return shell::TrayRect{
      .position = shell::LogicalPosition{static_cast<double>(area.x), static_cast<double>(area.y)},
      .size =
          shell::LogicalSize{static_cast<double>(area.width), static_cast<double>(area.height)}};
}

gboolean on_button(GtkStatusIcon* icon, GdkEventButton* event, gpointer user_data) {
  shell::TrayIconEvent tray_event{
      .kind = event->type == GDK_2BUTTON_PRESS ? shell::TrayEventKind::DoubleClick
                                               : shell::TrayEventKind::Click,
      .button = event->button == 1   ? shell::MouseButton::Left
                : event->button == 3 ? shell::MouseButton::Right
                                     : shell::MouseButton::Middle,
      .state =
          event->type == GDK_BUTTON_RELEASE ? shell::ButtonState::Up : shell::ButtonState::Down,
      .rect = icon_rect(icon),
  };
  handle_icon_event(*static_cast<GtkShell*>(user_data), tray_event);
  return FALSE;  // the right button still pops the menu up
}

void on_popup_menu(GtkStatusIcon*, guint, guint, gpointer menu) {
  gtk_menu_popup_at_pointer(GTK_MENU(menu), nullptr);
}

std::expected<GtkWidget*, std::string> tray_menu(GtkShell& shell) {
  GtkWidget* menu = gtk_menu_new();
  for (const shell::TrayMenuEntry& entry : shell::TRAY_MENU) {
    if (entry.separator) {
      gtk_menu_shell_append(GTK_MENU_SHELL(menu), gtk_separator_menu_item_new());
      continue;
    }
    GtkWidget* item = gtk_menu_item_new_with_label(std::string(entry.text).c_str());
    g_object_set_data_full(G_OBJECT(item), "wenvara-id", g_strdup(std::string(entry.id).c_str()),
                           g_free);
    if (entry.accelerator) {
      // Shown beside the text only; no global shortcut is registered.
      const auto accel = gtk_accelerator(*entry.accelerator);
      guint key = 0;
      GdkModifierType mods{};
      if (accel) gtk_accelerator_parse(accel->c_str(), &key, &mods);
      if (key == 0) {
        gtk_widget_destroy(menu);
        return std::unexpected(fmt::format("bad accelerator {}", *entry.accelerator));
      }
      gtk_accel_label_set_accel(GTK_ACCEL_LABEL(gtk_bin_get_child(GTK_BIN(item))), key, mods);
    }
    gtk_widget_set_sensitive(item, entry.enabled);
    g_signal_connect(item, "activate", G_CALLBACK(on_menu_item), &shell);
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
  }
  gtk_widget_show_all(menu);
  return g_object_ref_sink(menu);
}

// Null for a size the image is not drawn at.
GdkPixbuf* tray_image(int size) {
  auto* pixels = new std::vector<std::uint8_t>(shell::tray_icon_rgba(size));
  if (pixels->empty()) {
    delete pixels;
    return nullptr;
  }
  return gdk_pixbuf_new_from_data(
      pixels->data(), GDK_COLORSPACE_RGB, TRUE, 8, size, size, size * 4,
      [](guchar*, gpointer data) { delete static_cast<std::vector<std::uint8_t>*>(data); }, pixels);
}

// The XEmbed tray says how large its slot is: the image is drawn for it.
gboolean on_size_changed(GtkStatusIcon* icon, gint size, gpointer) {
  GdkPixbuf* image = tray_image(size);
  if (image == nullptr) return FALSE;  // GTK scales the one it has
  gtk_status_icon_set_from_pixbuf(icon, image);
  g_object_unref(image);
  return TRUE;
}

std::vector<StatusNotifierImage> item_images() {
  std::vector<StatusNotifierImage> out;
  for (const int size : shell::kTrayIconSizes) {
    out.push_back({size, size,
                   shell::argb32_network_order(shell::tray_icon_rgba(size), size, size, size * 4)});
  }
  return out;
}

// Once the tray has embedded the icon, the windows of that embedding are
// known: the tray destroys them when the icon leaves it or the tray ends.
void on_embedded_changed(GtkStatusIcon* icon, GParamSpec*, gpointer) {
  if (gtk_status_icon_is_embedded(icon)) remember_tray_windows(icon);
}

struct StatusIconUnref {
  void operator()(GtkStatusIcon* icon) const { g_object_unref(icon); }
};
using OwnedStatusIcon = std::unique_ptr<GtkStatusIcon, StatusIconUnref>;

OwnedStatusIcon new_classic_icon(GtkShell& shell, GtkWidget* menu) {
  // Drawn again at the tray's own size once it says what that is.
  GdkPixbuf* image = tray_image(shell::kTrayIconSizes[1]);
  OwnedStatusIcon icon(gtk_status_icon_new_from_pixbuf(image));
  g_object_unref(image);
  // No gtk_status_icon_set_name: it hides, unrealizes and shows the icon's
  // just-made tray window, with the trouble told at ClassicIcon. The item's id
  // reaches the desktop as the D-Bus item's Id.
  gtk_status_icon_set_tooltip_text(icon.get(), std::string(shell::TRAY_TOOLTIP).c_str());
  gtk_status_icon_set_title(icon.get(), std::string(shell::TRAY_TITLE).c_str());
  g_signal_connect(icon.get(), "notify::embedded", G_CALLBACK(on_embedded_changed), nullptr);
  g_signal_connect(icon.get(), "size-changed", G_CALLBACK(on_size_changed), nullptr);
  g_signal_connect(icon.get(), "button-press-event", G_CALLBACK(on_button), &shell);
  g_signal_connect(icon.get(), "button-release-event", G_CALLBACK(on_button), &shell);
  g_signal_connect(icon.get(), "popup-menu", G_CALLBACK(on_popup_menu), menu);
  return icon;
}

// The classic icon exists exactly while it shows: it steps aside by going
// away whole and comes back as a new one. Hiding a GtkStatusIcon only
// unrealizes its tray window, and the window object keeps counting the size
// requests the tray has not answered yet; the next window's first answers
// then thaw its updates once too often (a Gdk-CRITICAL), which happens
// whenever a host comes while the icon is still docking. It is first made
// once the bus has said that no host shows the item.
struct ClassicIcon {
  GtkShell& shell;
  GtkWidget* menu;
  OwnedStatusIcon icon;

  void show(bool visible) {
    // The tray may be going away with its windows as the icon comes or goes:
    // an X error of these requests is no reason to end the program.
    const TrayXErrorTrap trap;
    if (!visible) {
      icon.reset();
    } else if (!icon) {
      icon = new_classic_icon(shell, menu);
    }
  }
};

// Desktops whose tray speaks StatusNotifierItem (GNOME's tray extension, KDE,
// Wayland bars) show the item; the XEmbed icon stands in while none does.
// False when the item cannot be offered: the XEmbed icon is the only one.
bool offer_status_notifier_item(GtkShell& shell, ClassicIcon& classic, GtkWidget* menu) {
  // The application's own session-bus connection (shared), kept for good.
  GError* error = nullptr;
  GDBusConnection* connection = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (connection == nullptr) {
    core::print_stderr("WARN no session bus; the tray icon is an XEmbed icon only error=\"{}\"\n",
                       error->message);
    g_error_free(error);
    return false;
  }
  return export_status_notifier_item(
      connection, item_images(),
      {
          .icon_event =
              [&shell](const shell::TrayIconEvent& event) { handle_icon_event(shell, event); },
          .context_menu = [menu] { gtk_menu_popup_at_pointer(GTK_MENU(menu), nullptr); },
          .menu_item =
              [&shell](std::string_view id) { run_action(shell, shell::tray_menu_action(id)); },
          .classic_icon =
              [&classic](bool visible) {
                classic.show(visible);
#ifdef WENVARA_TEST_HOOKS
                fmt::print("test-hook-tray: classic={}\n", visible ? 1 : 0);
                std::fflush(stdout);
#endif
              },
      });
}

}  // namespace

#ifdef WENVARA_TEST_HOOKS
void report_small_window(GtkShell& shell, core::WindowLabel label) {
  GtkWindow* window = shell.window(label);
  const auto rect = shell::tray_rect_cache().load();
  std::string at = "none";
  if (rect) {
    if (const auto* p = std::get_if<shell::PhysicalPosition>(&rect->position)) {
      at = fmt::format("{},{}", p->x, p->y);
    } else if (const auto* l = std::get_if<shell::LogicalPosition>(&rect->position)) {
      at = fmt::format("{},{}", l->x, l->y);
    }
  }
  fmt::print("test-hook-window: {} visible={} tray={}\n",
             label == core::WindowLabel::Popover ? "popover" : "quick-access",
             window != nullptr && gtk_widget_get_visible(GTK_WIDGET(window)) ? 1 : 0, at);
  std::fflush(stdout);
}
#endif

std::expected<void, std::string> create_tray(GtkShell& shell) {
  auto menu = tray_menu(shell);
  if (!menu) return std::unexpected(menu.error());
  pass_over_tray_window_errors();
  // The icon and its menu live as long as the process: never released.
  auto* classic = new ClassicIcon{shell, *menu, nullptr};
  if (!offer_status_notifier_item(shell, *classic, *menu)) classic->show(true);
  return {};
}

}  // namespace wenvara_ui_lib::platform

G_GNUC_END_IGNORE_DEPRECATIONS
