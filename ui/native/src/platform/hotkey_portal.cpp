#include "platform/hotkey_portal.hpp"

#include <fmt/format.h>

#include "shell/shortcut.hpp"

namespace wenvara_ui_lib::platform {
namespace {

constexpr const char* kPortalName = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kShortcuts = "org.freedesktop.portal.GlobalShortcuts";

// One binding run; it lives as long as the process, as the shortcut does.
struct Portal {
  GDBusConnection* connection = nullptr;
  PortalShortcutHandlers handlers;
  std::string session;
  unsigned next_token = 0;
};

// A request waiting for the desktop's Response signal on its object path.
struct Request {
  Portal* portal = nullptr;
  guint subscription = 0;
  void (*on_response)(Portal&, guint32 code, GVariant* results) = nullptr;
};

std::string error_text(GError* error) {
  std::string text = error->message;
  g_error_free(error);
  return text;
}

void on_response(GDBusConnection* connection, const gchar*, const gchar*, const gchar*,
                 const gchar*, GVariant* params, gpointer user_data) {
  auto* request = static_cast<Request*>(user_data);
  g_dbus_connection_signal_unsubscribe(connection, request->subscription);
  guint32 code = 0;
  GVariant* results = nullptr;
  g_variant_get(params, "(u@a{sv})", &code, &results);
  request->on_response(*request->portal, code, results);
  g_variant_unref(results);
  delete request;
}

// Sends one portal request. The answer comes as a signal on a path derived
// from our name and the token, so listen there before asking.
void send_request(Portal& portal, const char* method, GVariant* params_without_options,
                  GVariantBuilder* options, void (*response)(Portal&, guint32, GVariant*)) {
  const std::string token = fmt::format("wenvara{}", ++portal.next_token);
  g_variant_builder_add(options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
  const std::string path =
      shell::portal_request_path(g_dbus_connection_get_unique_name(portal.connection), token);
  auto* request = new Request{&portal, 0, response};
  request->subscription = g_dbus_connection_signal_subscribe(
      portal.connection, kPortalName, "org.freedesktop.portal.Request", "Response", path.c_str(),
      nullptr, G_DBUS_SIGNAL_FLAGS_NONE, &on_response, request, nullptr);

  // The arguments, then the options as the last one.
  GVariantBuilder args;
  g_variant_builder_init(&args, G_VARIANT_TYPE_TUPLE);
  if (params_without_options != nullptr) {
    GVariantIter iter;
    g_variant_iter_init(&iter, params_without_options);
    while (GVariant* each = g_variant_iter_next_value(&iter)) {
      g_variant_builder_add_value(&args, each);
      g_variant_unref(each);
    }
    g_variant_unref(g_variant_ref_sink(params_without_options));
  }
  g_variant_builder_add_value(&args, g_variant_builder_end(options));
  g_dbus_connection_call(
      portal.connection, kPortalName, kPortalPath, kShortcuts, method, g_variant_builder_end(&args),
      G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer user_data) {
        auto* request = static_cast<Request*>(user_data);
        GError* error = nullptr;
        GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
        if (reply != nullptr) {
          g_variant_unref(reply);
          return;
        }
        // Refused outright: no Response will come.
        g_dbus_connection_signal_unsubscribe(G_DBUS_CONNECTION(source), request->subscription);
        request->portal->handlers.bound(std::unexpected(error_text(error)));
        delete request;
      },
      request);
}

void on_activated(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                  GVariant* params, gpointer user_data) {
  auto& portal = *static_cast<Portal*>(user_data);
  const char* session = nullptr;
  const char* id = nullptr;
  g_variant_get(params, "(&o&sta{sv})", &session, &id, nullptr, nullptr);
  if (session == portal.session && id == shell::PORTAL_SHORTCUT_ID) portal.handlers.activated();
}

void on_bound(Portal& portal, guint32 code, GVariant* results) {
  if (code != 0) {
    portal.handlers.bound(
        std::unexpected(fmt::format("the desktop did not bind the shortcut (response {})", code)));
    return;
  }
  GVariant* shortcuts = g_variant_lookup_value(results, "shortcuts", G_VARIANT_TYPE("a(sa{sv})"));
  std::optional<std::string> granted;
  if (shortcuts != nullptr) {
    GVariantIter iter;
    g_variant_iter_init(&iter, shortcuts);
    const char* id = nullptr;
    GVariant* props = nullptr;
    while (g_variant_iter_next(&iter, "(&s@a{sv})", &id, &props)) {
      if (id == shell::PORTAL_SHORTCUT_ID) {
        const char* trigger = nullptr;
        granted = g_variant_lookup(props, "trigger_description", "&s", &trigger) ? trigger : "";
      }
      g_variant_unref(props);
    }
    g_variant_unref(shortcuts);
  }
  if (!granted) {
    portal.handlers.bound(std::unexpected(std::string("the desktop bound no shortcut")));
    return;
  }
  portal.handlers.bound(*granted);
}

void on_session(Portal& portal, guint32 code, GVariant* results) {
  // A string in the portal's documents, an object path in some versions.
  GVariant* session =
      code == 0 ? g_variant_lookup_value(results, "session_handle", nullptr) : nullptr;
  if (session != nullptr && !g_variant_is_of_type(session, G_VARIANT_TYPE_STRING) &&
      !g_variant_is_of_type(session, G_VARIANT_TYPE_OBJECT_PATH)) {
    g_variant_unref(session);
    session = nullptr;
  }
  if (session == nullptr) {
    portal.handlers.bound(std::unexpected(
        fmt::format("the desktop opened no global-shortcuts session (response {})", code)));
    return;
  }
  portal.session = g_variant_get_string(session, nullptr);
  g_variant_unref(session);
  if (!g_variant_is_object_path(portal.session.c_str())) {
    portal.handlers.bound(
        std::unexpected(std::string("the desktop's session handle is not a path")));
    return;
  }
  g_dbus_connection_signal_subscribe(portal.connection, kPortalName, kShortcuts, "Activated",
                                     kPortalPath, nullptr, G_DBUS_SIGNAL_FLAGS_NONE, &on_activated,
                                     &portal, nullptr);
  const auto trigger = shell::portal_trigger(shell::QUICK_ACCESS_CHORDS.front());
  GVariantBuilder props;
  g_variant_builder_init(&props, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(
      &props, "{sv}", "description",
      g_variant_new_string(std::string(shell::PORTAL_SHORTCUT_DESCRIPTION).c_str()));
  if (trigger) {
    g_variant_builder_add(&props, "{sv}", "preferred_trigger",
                          g_variant_new_string(trigger->c_str()));
  }
  GVariantBuilder list;
  g_variant_builder_init(&list, G_VARIANT_TYPE("a(sa{sv})"));
  g_variant_builder_add(&list, "(s@a{sv})", std::string(shell::PORTAL_SHORTCUT_ID).c_str(),
                        g_variant_builder_end(&props));
  GVariantBuilder options;
  g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
  // No window of ours to put the desktop's dialog over.
  send_request(
      portal, "BindShortcuts",
      g_variant_new("(o@a(sa{sv})s)", portal.session.c_str(), g_variant_builder_end(&list), ""),
      &options, &on_bound);
}

void create_session(Portal& portal) {
  GVariantBuilder options;
  g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&options, "{sv}", "session_handle_token", g_variant_new_string("wenvara"));
  send_request(portal, "CreateSession", nullptr, &options, &on_session);
}

void on_version(GObject* source, GAsyncResult* result, gpointer user_data) {
  auto& portal = *static_cast<Portal*>(user_data);
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
  if (reply == nullptr) {
    portal.handlers.offered(std::unexpected(error_text(error)));
    return;
  }
  g_variant_unref(reply);
  portal.handlers.offered({});
  create_session(portal);
}

}  // namespace

void bind_portal_shortcut(GDBusConnection* connection, PortalShortcutHandlers handlers) {
  auto* portal = new Portal{connection, std::move(handlers), {}, 0};
  // Reading the interface's version tells whether the portal offers it.
  g_dbus_connection_call(connection, kPortalName, kPortalPath, "org.freedesktop.DBus.Properties",
                         "Get", g_variant_new("(ss)", kShortcuts, "version"), G_VARIANT_TYPE("(v)"),
                         G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &on_version, portal);
}

}  // namespace wenvara_ui_lib::platform
