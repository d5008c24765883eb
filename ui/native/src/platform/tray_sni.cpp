/*
 * Offers the tray icon over D-Bus as a StatusNotifierItem with a menu, and decides when the
 * classic icon must stand in for it. export_status_notifier_item registers both objects, claims a
 * bus name and starts watching for the StatusNotifierWatcher. What is heard from the bus about the
 * watcher becomes an event for handle_event, which updates the host state, sends the request that
 * state calls for and then shows or hides the classic icon. Answers to those requests come back as
 * further events. One Item, never freed once exported, is the user data of these callbacks.
 */
#include "platform/tray_sni.hpp"

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "core/stderr_print.hpp"
#include "platform/tray_sni_interfaces.hpp"
#include "platform/tray_sni_menu.hpp"
#include "shell/tray_item.hpp"

namespace wenvara_ui_lib::platform {
namespace {

constexpr const char* kItemName = "org.kde.StatusNotifierItem";
constexpr const char* kItemPath = "/StatusNotifierItem";
constexpr const char* kMenuPath = "/MenuBar";
constexpr const char* kWatcherName = "org.kde.StatusNotifierWatcher";
constexpr const char* kWatcherPath = "/StatusNotifierWatcher";

// Handed as a raw pointer to D-Bus registrations, signal handlers and pending calls, so it must
// outlive them all.
struct Item {
  GDBusConnection* connection = nullptr;
  std::vector<StatusNotifierImage> images;  // the host picks the size it needs
  StatusNotifierHandlers handlers;
  std::vector<shell::ExportedMenuItem> menu = shell::exported_menu();
  // With process id 4242 this reads org.kde.StatusNotifierItem-4242-1.
  std::string service;  // the well-known name the item is registered under
  shell::TrayHostState host;
  std::optional<bool> classic_visible;  // none before the first decision
};

void handle_event(Item& item, const shell::TrayHostEvent& event);

// Builds the array of width, height and bytes that IconPixmap returns. The result is a floating
// reference, which the caller passes on.
GVariant* pixmaps(const std::vector<StatusNotifierImage>& images) {
  GVariantBuilder builder;
  g_variant_builder_init(&builder, G_VARIANT_TYPE("a(iiay)"));
  for (const StatusNotifierImage& image : images) {
    if (image.argb.empty()) continue;
    // The byte array is copied into the variant. The "@ay" below takes that finished variant as it
    // is, and the builder takes over its floating reference.
    GVariant* bytes = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, image.argb.data(),
                                                image.argb.size(), sizeof(std::uint8_t));
    g_variant_builder_add(&builder, "(ii@ay)", image.width, image.height, bytes);
  }
  return g_variant_builder_end(&builder);
}

// An empty array has no child to take its type from, so the element type must be given.
GVariant* no_pixmaps() {
  return g_variant_new_array(G_VARIANT_TYPE("(iiay)"), nullptr, 0);
}

// Returns a new floating value for a known name, and null for any other, which on_get_property
// turns into a D-Bus error.
GVariant* item_property(const Item& item, std::string_view name) {
  const std::string title(shell::TRAY_TITLE);
  if (name == "Category") return g_variant_new_string("ApplicationStatus");
  if (name == "Id") return g_variant_new_string(std::string(shell::TRAY_ICON_ID).c_str());
  if (name == "Title") return g_variant_new_string(title.c_str());
  if (name == "Status") return g_variant_new_string("Active");
  if (name == "WindowId") return g_variant_new_int32(0);
  if (name == "IconName" || name == "OverlayIconName" || name == "AttentionIconName" ||
      name == "AttentionMovieName") {
    return g_variant_new_string("");
  }
  if (name == "IconPixmap") return pixmaps(item.images);
  if (name == "OverlayIconPixmap" || name == "AttentionIconPixmap") return no_pixmaps();
  if (name == "ToolTip") {
    return g_variant_new("(s@a(iiay)ss)", "", no_pixmaps(),
                         std::string(shell::TRAY_TOOLTIP).c_str(), "");
  }
  // The left click toggles the popover; the menu is for the right click.
  if (name == "ItemIsMenu") return g_variant_new_boolean(shell::TRAY_MENU_ON_LEFT_CLICK);
  if (name == "Menu") return g_variant_new_object_path(kMenuPath);
  return nullptr;
}

// Answers the host's method calls and passes clicks on as tray events. A name that is neither
// Scroll, ContextMenu nor SecondaryActivate counts as a left click.
void call_item(Item& item, std::string_view method, GVariant* params,
               GDBusMethodInvocation* invocation) {
  // Scroll does not carry two integers in this protocol, so it has to leave before the "(ii)"
  // unpacking.
  if (method == "Scroll") return g_dbus_method_invocation_return_value(invocation, nullptr);
  gint32 x = 0;
  gint32 y = 0;
  g_variant_get(params, "(ii)", &x, &y);
  // Answered before the handlers run, so the host does not wait for the popover or menu. This call
  // also gives up the invocation, which must not be used afterwards.
  g_dbus_method_invocation_return_value(invocation, nullptr);
  // The host's clicks arrive once the button is released.
  shell::TrayIconEvent event{.kind = shell::TrayEventKind::Click,
                             .button = shell::MouseButton::Left,
                             .state = shell::ButtonState::Up,
                             .rect = shell::tray_rect_from_click(x, y)};
  if (method == "ContextMenu") {
    event.button = shell::MouseButton::Right;
  } else if (method == "SecondaryActivate") {
    event.button = shell::MouseButton::Middle;
  }
  // For ContextMenu the right click is reported first, with the rectangle made from the click, and
  // the menu is opened after it.
  item.handlers.icon_event(event);
  if (method == "ContextMenu") item.handlers.context_menu();
}

void on_method(GDBusConnection*, const gchar*, const gchar*, const gchar* interface,
               const gchar* method, GVariant* params, GDBusMethodInvocation* invocation,
               gpointer user_data) {
  auto& item = *static_cast<Item*>(user_data);
  // Both objects share one handler table and one Item, so the interface name tells menu calls from
  // item calls.
  if (std::string_view(interface) == "com.canonical.dbusmenu") {
    call_dbusmenu(item.menu, item.handlers.menu_item, method, params, invocation);
  } else {
    call_item(item, method, params, invocation);
  }
}

GVariant* on_get_property(GDBusConnection*, const gchar*, const gchar*, const gchar* interface,
                          const gchar* name, GError** error, gpointer user_data) {
  const auto& item = *static_cast<Item*>(user_data);
  GVariant* value = std::string_view(interface) == "com.canonical.dbusmenu"
                        ? dbusmenu_property(name)
                        : item_property(item, name);
  // GDBus requires the error to be set whenever a getter returns null.
  if (value == nullptr) {
    g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_INVALID_ARGS, "no property %s", name);
  }
  return value;
}

// Shows the classic icon exactly while no host shows the item, once the
// watcher has said whether one does.
void update_classic_icon(Item& item) {
  // No value means undecided, and an unchanged one needs no action: two events in a row that both
  // give true log one line and call the handler once.
  const std::optional<bool> visible = shell::classic_tray_icon_visible(item.host);
  if (!visible || visible == item.classic_visible) return;
  item.classic_visible = visible;
  core::print_stderr(
      "{}\n", *visible ? "INFO no StatusNotifierHost shows the tray item; the tray icon is an "
                         "XEmbed icon"
                       : "INFO a StatusNotifierHost shows the tray item");
  item.handlers.classic_icon(*visible);
}

// An asynchronous call's answer names the watcher it was sent to.
struct WatcherCall {
  Item* item;
  std::string watcher;
};

// Takes back ownership of the call made in ask_watcher, so it is freed on each way out. A refusal
// is logged and still reported as an event, with false.
void on_registered(GObject* source, GAsyncResult* result, gpointer user_data) {
  std::unique_ptr<WatcherCall> call(static_cast<WatcherCall*>(user_data));
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
  if (reply == nullptr) {
    core::print_stderr("WARN the tray's StatusNotifierWatcher refused the icon error=\"{}\"\n",
                       error->message);
    g_error_free(error);
  } else {
    g_variant_unref(reply);
  }
  // Only whether there was a reply matters here; the reply itself has been released.
  handle_event(*call->item, shell::RegistrationAnswered{call->watcher, reply != nullptr});
}

void on_host_answer(GObject* source, GAsyncResult* result, gpointer user_data) {
  std::unique_ptr<WatcherCall> call(static_cast<WatcherCall*>(user_data));
  // No error is asked for, because a failed call is treated like the answer false.
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, nullptr);
  bool registered = false;
  if (reply != nullptr) {
    GVariant* value = nullptr;
    // Unpacking "v" gives a reference of its own, so the inner value and the reply are both
    // released.
    g_variant_get(reply, "(v)", &value);
    // The reply type only promises a variant of some kind; g_variant_get_boolean may be called on
    // a boolean alone, so the type is tested first.
    registered =
        g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN) && g_variant_get_boolean(value);
    g_variant_unref(value);
    g_variant_unref(reply);
  }
  // A watcher that cannot say counts as one without a host: the classic icon stays.
  handle_event(*call->item, shell::HostAnswered{call->watcher, registered});
}

// Sends what the state asked for. Registering goes on into the second call, so
// RegisterItemAndAskHost sends two messages, registration first; the other request sends just the
// question. Each message gets its own WatcherCall, freed by its callback.
void ask_watcher(Item& item, shell::TrayHostRequest request) {
  if (request == shell::TrayHostRequest::None || !item.host.watcher) return;
  // Sent to the watcher's unique name, so the answer is from that owner.
  const char* watcher = item.host.watcher->c_str();
  if (request == shell::TrayHostRequest::RegisterItemAndAskHost) {
    g_dbus_connection_call(item.connection, watcher, kWatcherPath, kWatcherName,
                           "RegisterStatusNotifierItem", g_variant_new("(s)", item.service.c_str()),
                           nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &on_registered,
                           new WatcherCall{&item, *item.host.watcher});
  }
  g_dbus_connection_call(item.connection, watcher, kWatcherPath, "org.freedesktop.DBus.Properties",
                         "Get",
                         g_variant_new("(ss)", kWatcherName, "IsStatusNotifierHostRegistered"),
                         G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
                         &on_host_answer, new WatcherCall{&item, *item.host.watcher});
}

// The one way to change the host state. The state is updated first, since both the request's
// destination and the classic icon's visibility are read from it.
void handle_event(Item& item, const shell::TrayHostEvent& event) {
  ask_watcher(item, shell::apply_tray_host_event(item.host, event));
  update_classic_icon(item);
}

// The owner is the watcher's unique name, which a restarted watcher does not share with the one
// before it.
void on_watcher_appeared(GDBusConnection*, const gchar*, const gchar* owner, gpointer user_data) {
  handle_event(*static_cast<Item*>(user_data), shell::WatcherAppeared{owner});
}

void on_watcher_vanished(GDBusConnection* connection, const gchar*, gpointer user_data) {
  // No connection: it has closed, and nothing on the bus will answer again.
  handle_event(*static_cast<Item*>(user_data),
               connection == nullptr ? shell::TrayHostEvent{shell::ConnectionClosed{}}
                                     : shell::TrayHostEvent{shell::WatcherVanished{}});
}

void on_watcher_signal(GDBusConnection*, const gchar* sender, const gchar*, const gchar*,
                       const gchar* signal, GVariant*, gpointer user_data) {
  const std::string_view name(signal);
  // The event does not say which of the two signals came; it carries only the sender.
  if (name == "StatusNotifierHostRegistered" || name == "StatusNotifierHostUnregistered") {
    handle_event(*static_cast<Item*>(user_data),
                 shell::HostsChanged{sender != nullptr ? sender : ""});
  }
}

// The name watch can report the same closing through on_watcher_vanished. update_classic_icon acts
// only when the decision changes, so a repeated one does nothing there.
void on_connection_closed(GDBusConnection*, gboolean, GError*, gpointer user_data) {
  handle_event(*static_cast<Item*>(user_data), shell::ConnectionClosed{});
}

void on_name_lost(GDBusConnection* connection, const gchar* name, gpointer) {
  // A null connection means it has closed, which on_connection_closed deals with; the warning is
  // for a name that could not be had.
  if (connection != nullptr) {
    core::print_stderr("WARN the tray item could not own its bus name name={}\n", name);
  }
}

}  // namespace

// Returns false when the interfaces cannot be parsed or an object cannot be registered, and the
// caller then shows the classic icon itself. After true, that choice is left to the events and the
// classic_icon handler.
bool export_status_notifier_item(GDBusConnection* connection,
                                 std::vector<StatusNotifierImage> images,
                                 StatusNotifierHandlers handlers) {
  static const GDBusInterfaceVTable vtable = {&on_method, &on_get_property, nullptr, {}};
  GError* error = nullptr;
  GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kTrayInterfaces, &error);
  if (node == nullptr) {
    core::print_stderr("WARN tray item interfaces error=\"{}\"\n", error->message);
    g_error_free(error);
    return false;
  }
  // Lives as long as the process, as the icon does.
  auto* item = new Item{connection, std::move(images), std::move(handlers)};
  // One item per process: its name is the first of this process's.
  item->service = fmt::format("{}-{}-1", kItemName, getpid());
  const std::pair<const char*, GDBusInterfaceInfo*> objects[] = {
      {kItemPath, g_dbus_node_info_lookup_interface(node, "org.kde.StatusNotifierItem")},
      {kMenuPath, g_dbus_node_info_lookup_interface(node, "com.canonical.dbusmenu")},
  };
  for (const auto& [path, interface] : objects) {
    // Zero is the failure value; a successful registration has a nonzero id.
    if (g_dbus_connection_register_object(connection, path, interface, &vtable, item, nullptr,
                                          &error) == 0) {
      core::print_stderr("WARN the tray icon cannot be offered over D-Bus error=\"{}\"\n",
                         error->message);
      g_error_free(error);
      g_dbus_node_info_unref(node);
      return false;
    }
  }
  // Each registration holds its own reference to its interface description, so the parsed node can
  // go.
  g_dbus_node_info_unref(node);
  // Asked for before any registration: the bus hands it to us before the
  // watcher, served after us, looks the name up.
  g_bus_own_name_on_connection(connection, item->service.c_str(),
                               G_BUS_NAME_OWNER_FLAGS_DO_NOT_QUEUE, nullptr, &on_name_lost, item,
                               nullptr);
  g_signal_connect(connection, "closed", G_CALLBACK(on_connection_closed), item);
  // No sender is named in this match, so each signal's sender is passed on with its event.
  // Subscribing before the name watch starts keeps an early change of hosts from being missed.
  g_dbus_connection_signal_subscribe(connection, nullptr, kWatcherName, nullptr, kWatcherPath,
                                     nullptr, G_DBUS_SIGNAL_FLAGS_NONE, &on_watcher_signal, item,
                                     nullptr);
  // GLib calls one of the two handlers for the present state too, so a missing watcher is reported
  // without waiting for a change.
  g_bus_watch_name_on_connection(connection, kWatcherName, G_BUS_NAME_WATCHER_FLAGS_NONE,
                                 &on_watcher_appeared, &on_watcher_vanished, item, nullptr);
  return true;
}

}  // namespace wenvara_ui_lib::platform
