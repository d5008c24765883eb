#include "platform/tray_sni.hpp"

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include <fmt/format.h>

#include "platform/tray_sni_interfaces.hpp"
#include "shell/tray_item.hpp"

namespace wenvara_ui_lib::platform {
namespace {

constexpr const char* kItemName = "org.kde.StatusNotifierItem";
constexpr const char* kItemPath = "/StatusNotifierItem";
constexpr const char* kMenuPath = "/MenuBar";
constexpr const char* kWatcherName = "org.kde.StatusNotifierWatcher";
constexpr const char* kWatcherPath = "/StatusNotifierWatcher";

// The menu never changes, so its layout keeps its first revision.
constexpr guint32 kMenuRevision = 1;

struct Item {
  GDBusConnection* connection = nullptr;
  std::vector<StatusNotifierImage> images;  // the host picks the size it needs
  StatusNotifierHandlers handlers;
  std::vector<shell::ExportedMenuItem> menu = shell::exported_menu();
  std::string service;  // the well-known name the item is registered under
  shell::TrayHostState host;
  bool classic_visible = true;
};

void handle_event(Item& item, const shell::TrayHostEvent& event);

GVariant* pixmaps(const std::vector<StatusNotifierImage>& images) {
  GVariantBuilder builder;
  g_variant_builder_init(&builder, G_VARIANT_TYPE("a(iiay)"));
  for (const StatusNotifierImage& image : images) {
    if (image.argb.empty()) continue;
    GVariant* bytes = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, image.argb.data(),
                                                image.argb.size(), sizeof(std::uint8_t));
    g_variant_builder_add(&builder, "(ii@ay)", image.width, image.height, bytes);
  }
  return g_variant_builder_end(&builder);
}

GVariant* no_pixmaps() {
  return g_variant_new_array(G_VARIANT_TYPE("(iiay)"), nullptr, 0);
}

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

GVariant* menu_property(std::string_view name) {
  if (name == "Version") return g_variant_new_uint32(3);
  if (name == "TextDirection") return g_variant_new_string("ltr");
  if (name == "Status") return g_variant_new_string("normal");
  if (name == "IconThemePath") return g_variant_new_strv(nullptr, 0);
  return nullptr;
}

bool wanted(GVariant* names, const char* name) {
  if (names == nullptr || g_variant_n_children(names) == 0) return true;
  GVariantIter iter;
  g_variant_iter_init(&iter, names);
  const char* each = nullptr;
  while (g_variant_iter_next(&iter, "&s", &each)) {
    if (std::string_view(each) == name) return true;
  }
  return false;
}

const shell::ExportedMenuItem* find_item(const Item& item, gint32 id) {
  for (const auto& entry : item.menu) {
    if (entry.id == id) return &entry;
  }
  return nullptr;
}

// An entry's properties (the root's when `entry` is null), limited to `names`
// unless that is empty.
GVariant* entry_properties(const shell::ExportedMenuItem* entry, GVariant* names) {
  GVariantBuilder builder;
  g_variant_builder_init(&builder, G_VARIANT_TYPE("a{sv}"));
  const auto add = [&](const char* name, GVariant* value) {
    if (wanted(names, name)) {
      g_variant_builder_add(&builder, "{sv}", name, value);
    } else {
      g_variant_unref(g_variant_ref_sink(value));
    }
  };
  if (entry == nullptr) {
    add("children-display", g_variant_new_string("submenu"));
  } else if (entry->separator) {
    add("type", g_variant_new_string("separator"));
  } else {
    add("label", g_variant_new_string(entry->label.c_str()));
    add("enabled", g_variant_new_boolean(entry->enabled));
    add("visible", g_variant_new_boolean(TRUE));
    if (!entry->shortcut.empty()) {
      GVariantBuilder keys;
      g_variant_builder_init(&keys, G_VARIANT_TYPE("as"));
      for (const std::string& key : entry->shortcut)
        g_variant_builder_add(&keys, "s", key.c_str());
      GVariantBuilder chords;
      g_variant_builder_init(&chords, G_VARIANT_TYPE("aas"));
      g_variant_builder_add_value(&chords, g_variant_builder_end(&keys));
      add("shortcut", g_variant_builder_end(&chords));
    }
  }
  return g_variant_builder_end(&builder);
}

GVariant* layout(const Item& item, const shell::ExportedMenuItem* entry, gint32 depth,
                 GVariant* names) {
  GVariantBuilder children;
  g_variant_builder_init(&children, G_VARIANT_TYPE("av"));
  if (entry == nullptr && depth != 0) {
    for (const auto& child : item.menu) {
      g_variant_builder_add(&children, "v", layout(item, &child, depth - 1, names));
    }
  }
  return g_variant_new("(i@a{sv}av)", entry == nullptr ? 0 : entry->id,
                       entry_properties(entry, names), &children);
}

void invalid_id(GDBusMethodInvocation* invocation, gint32 id) {
  g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_INVALID_ARGS,
                                        "no menu item %d", id);
}

// Ids 0 (the root) to the last entry; separators take events but do nothing.
bool known_id(const Item& item, gint32 id) {
  return id == 0 || find_item(item, id) != nullptr;
}

void menu_event(Item& item, gint32 id, std::string_view event) {
  if (event != "clicked") return;
  if (const auto entry_id = shell::exported_menu_entry_id(id)) item.handlers.menu_item(*entry_id);
}

void call_menu(Item& item, std::string_view method, GVariant* params,
               GDBusMethodInvocation* invocation) {
  if (method == "GetLayout") {
    gint32 parent = 0;
    gint32 depth = 0;
    GVariant* names = nullptr;
    g_variant_get(params, "(ii@as)", &parent, &depth, &names);
    if (!known_id(item, parent)) {
      g_variant_unref(names);
      return invalid_id(invocation, parent);
    }
    GVariant* tree = layout(item, parent == 0 ? nullptr : find_item(item, parent), depth, names);
    g_variant_unref(names);
    return g_dbus_method_invocation_return_value(
        invocation, g_variant_new("(u@(ia{sv}av))", kMenuRevision, tree));
  }
  if (method == "GetGroupProperties") {
    GVariant* ids = nullptr;
    GVariant* names = nullptr;
    g_variant_get(params, "(@ai@as)", &ids, &names);
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE("a(ia{sv})"));
    const auto add = [&](gint32 id) {
      if (known_id(item, id)) {
        g_variant_builder_add(&builder, "(i@a{sv})", id,
                              entry_properties(id == 0 ? nullptr : find_item(item, id), names));
      }
    };
    if (g_variant_n_children(ids) == 0) {
      add(0);
      for (const auto& entry : item.menu)
        add(entry.id);
    } else {
      GVariantIter iter;
      g_variant_iter_init(&iter, ids);
      gint32 id = 0;
      while (g_variant_iter_next(&iter, "i", &id))
        add(id);
    }
    g_variant_unref(ids);
    g_variant_unref(names);
    return g_dbus_method_invocation_return_value(
        invocation, g_variant_new("(@a(ia{sv}))", g_variant_builder_end(&builder)));
  }
  if (method == "GetProperty") {
    gint32 id = 0;
    const char* name = nullptr;
    g_variant_get(params, "(i&s)", &id, &name);
    if (!known_id(item, id)) return invalid_id(invocation, id);
    GVariant* props = entry_properties(id == 0 ? nullptr : find_item(item, id), nullptr);
    GVariant* value = g_variant_lookup_value(props, name, nullptr);
    g_variant_unref(g_variant_ref_sink(props));
    if (value == nullptr) {
      return g_dbus_method_invocation_return_error(
          invocation, G_DBUS_ERROR, G_DBUS_ERROR_INVALID_ARGS, "no property %s", name);
    }
    // The reply takes its own reference; ours from the lookup goes here.
    GVariant* reply = g_variant_new("(v)", value);
    g_variant_unref(value);
    return g_dbus_method_invocation_return_value(invocation, reply);
  }
  if (method == "Event") {
    gint32 id = 0;
    const char* event = nullptr;
    g_variant_get(params, "(i&svu)", &id, &event, nullptr, nullptr);
    if (!known_id(item, id)) return invalid_id(invocation, id);
    // Answer first: the handler may quit the program.
    g_dbus_method_invocation_return_value(invocation, nullptr);
    return menu_event(item, id, event);
  }
  if (method == "EventGroup") {
    GVariantIter* events = nullptr;
    g_variant_get(params, "(a(isvu))", &events);
    GVariantBuilder errors;
    g_variant_builder_init(&errors, G_VARIANT_TYPE("ai"));
    std::vector<std::pair<gint32, std::string>> run;
    gint32 id = 0;
    const char* event = nullptr;
    while (g_variant_iter_next(events, "(i&svu)", &id, &event, nullptr, nullptr)) {
      if (known_id(item, id)) {
        run.emplace_back(id, event);
      } else {
        g_variant_builder_add(&errors, "i", id);
      }
    }
    g_variant_iter_free(events);
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(ai)", &errors));
    for (const auto& [each, name] : run)
      menu_event(item, each, name);
    return;
  }
  if (method == "AboutToShow") {
    gint32 id = 0;
    g_variant_get(params, "(i)", &id);
    if (!known_id(item, id)) return invalid_id(invocation, id);
    return g_dbus_method_invocation_return_value(invocation, g_variant_new("(b)", FALSE));
  }
  if (method == "AboutToShowGroup") {
    GVariantIter* ids = nullptr;
    g_variant_get(params, "(ai)", &ids);
    GVariantBuilder errors;
    g_variant_builder_init(&errors, G_VARIANT_TYPE("ai"));
    gint32 id = 0;
    while (g_variant_iter_next(ids, "i", &id)) {
      if (!known_id(item, id)) g_variant_builder_add(&errors, "i", id);
    }
    g_variant_iter_free(ids);
    return g_dbus_method_invocation_return_value(
        invocation,
        g_variant_new("(@aiai)", g_variant_new_array(G_VARIANT_TYPE_INT32, nullptr, 0), &errors));
  }
  g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD,
                                        "no method %s", std::string(method).c_str());
}

void call_item(Item& item, std::string_view method, GVariant* params,
               GDBusMethodInvocation* invocation) {
  if (method == "Scroll") return g_dbus_method_invocation_return_value(invocation, nullptr);
  gint32 x = 0;
  gint32 y = 0;
  g_variant_get(params, "(ii)", &x, &y);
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
  item.handlers.icon_event(event);
  if (method == "ContextMenu") item.handlers.context_menu();
}

void on_method(GDBusConnection*, const gchar*, const gchar*, const gchar* interface,
               const gchar* method, GVariant* params, GDBusMethodInvocation* invocation,
               gpointer user_data) {
  auto& item = *static_cast<Item*>(user_data);
  if (std::string_view(interface) == "com.canonical.dbusmenu") {
    call_menu(item, method, params, invocation);
  } else {
    call_item(item, method, params, invocation);
  }
}

GVariant* on_get_property(GDBusConnection*, const gchar*, const gchar*, const gchar* interface,
                          const gchar* name, GError** error, gpointer user_data) {
  const auto& item = *static_cast<Item*>(user_data);
  GVariant* value = std::string_view(interface) == "com.canonical.dbusmenu"
                        ? menu_property(name)
                        : item_property(item, name);
  if (value == nullptr) {
    g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_INVALID_ARGS, "no property %s", name);
  }
  return value;
}

// Shows the classic icon exactly while no host shows the item.
void update_classic_icon(Item& item) {
  const bool visible = shell::classic_tray_icon_visible(item.host);
  if (visible == item.classic_visible) return;
  item.classic_visible = visible;
  fmt::print(stderr, "{}\n",
             visible ? "INFO no StatusNotifierHost shows the tray item; the tray icon is an "
                       "XEmbed icon"
                     : "INFO a StatusNotifierHost shows the tray item");
  item.handlers.classic_icon(visible);
}

// An asynchronous call's answer names the watcher it was sent to.
struct WatcherCall {
  Item* item;
  std::string watcher;
};

void on_registered(GObject* source, GAsyncResult* result, gpointer user_data) {
  std::unique_ptr<WatcherCall> call(static_cast<WatcherCall*>(user_data));
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
  if (reply == nullptr) {
    fmt::print(stderr, "WARN the tray's StatusNotifierWatcher refused the icon error=\"{}\"\n",
               error->message);
    g_error_free(error);
  } else {
    g_variant_unref(reply);
  }
  handle_event(*call->item, shell::RegistrationAnswered{call->watcher, reply != nullptr});
}

void on_host_answer(GObject* source, GAsyncResult* result, gpointer user_data) {
  std::unique_ptr<WatcherCall> call(static_cast<WatcherCall*>(user_data));
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, nullptr);
  bool registered = false;
  if (reply != nullptr) {
    GVariant* value = nullptr;
    g_variant_get(reply, "(v)", &value);
    registered =
        g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN) && g_variant_get_boolean(value);
    g_variant_unref(value);
    g_variant_unref(reply);
  }
  // A watcher that cannot say counts as one without a host: the classic icon stays.
  handle_event(*call->item, shell::HostAnswered{call->watcher, registered});
}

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

void handle_event(Item& item, const shell::TrayHostEvent& event) {
  ask_watcher(item, shell::apply_tray_host_event(item.host, event));
  update_classic_icon(item);
}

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
  if (name == "StatusNotifierHostRegistered" || name == "StatusNotifierHostUnregistered") {
    handle_event(*static_cast<Item*>(user_data),
                 shell::HostsChanged{sender != nullptr ? sender : ""});
  }
}

void on_connection_closed(GDBusConnection*, gboolean, GError*, gpointer user_data) {
  handle_event(*static_cast<Item*>(user_data), shell::ConnectionClosed{});
}

void on_name_lost(GDBusConnection* connection, const gchar* name, gpointer) {
  if (connection != nullptr) {
    fmt::print(stderr, "WARN the tray item could not own its bus name name={}\n", name);
  }
}

}  // namespace

void export_status_notifier_item(GDBusConnection* connection,
                                 std::vector<StatusNotifierImage> images,
                                 StatusNotifierHandlers handlers) {
  static const GDBusInterfaceVTable vtable = {&on_method, &on_get_property, nullptr, {}};
  GError* error = nullptr;
  GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kTrayInterfaces, &error);
  if (node == nullptr) {
    fmt::print(stderr, "WARN tray item interfaces error=\"{}\"\n", error->message);
    g_error_free(error);
    return;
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
    if (g_dbus_connection_register_object(connection, path, interface, &vtable, item, nullptr,
                                          &error) == 0) {
      fmt::print(stderr, "WARN the tray icon cannot be offered over D-Bus error=\"{}\"\n",
                 error->message);
      g_error_free(error);
      g_dbus_node_info_unref(node);
      return;
    }
  }
  g_dbus_node_info_unref(node);
  // Asked for before any registration: the bus hands it to us before the
  // watcher, served after us, looks the name up.
  g_bus_own_name_on_connection(connection, item->service.c_str(),
                               G_BUS_NAME_OWNER_FLAGS_DO_NOT_QUEUE, nullptr, &on_name_lost, item,
                               nullptr);
  g_signal_connect(connection, "closed", G_CALLBACK(on_connection_closed), item);
  g_dbus_connection_signal_subscribe(connection, nullptr, kWatcherName, nullptr, kWatcherPath,
                                     nullptr, G_DBUS_SIGNAL_FLAGS_NONE, &on_watcher_signal, item,
                                     nullptr);
  g_bus_watch_name_on_connection(connection, kWatcherName, G_BUS_NAME_WATCHER_FLAGS_NONE,
                                 &on_watcher_appeared, &on_watcher_vanished, item, nullptr);
}

}  // namespace wenvara_ui_lib::platform
