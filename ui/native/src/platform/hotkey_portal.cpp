#include "platform/hotkey_portal.hpp"

#include <fmt/format.h>

#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace wenvara_ui_lib::platform {
namespace {

constexpr const char* kPortalName = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kShortcuts = "org.freedesktop.portal.GlobalShortcuts";

struct Request;

// One binding run; it lives as long as the process, as the shortcut does.
struct Portal {
  enum class Stage { Binding, Granted, Ended };
  GDBusConnection* connection = nullptr;
  PortalShortcutHandlers handlers;
  Stage stage = Stage::Binding;
  std::string session;
  unsigned next_token = 0;
  std::vector<guint> signals;  // Activated and ShortcutsChanged
  std::set<Request*> waiting;  // requests whose Response has not come yet
};

using ResponseHandler = void (*)(Portal&, guint32 code, GVariant* results);

// A request to the portal. Its method call and its Response subscription each
// hold it: the reply to the call may come before or after the Response, or
// never alongside one, so it goes only when both have let go.
struct Request {
  Portal* portal = nullptr;
  ResponseHandler on_response = nullptr;
  guint subscription = 0;
  int holders = 2;
};

void release(gpointer data) {
  auto* request = static_cast<Request*>(data);
  if (--request->holders == 0) delete request;
}

// No Response is awaited any more; the subscription lets go of the request
// once GDBus is done with it, which may be at once.
void stop_waiting(Request& request) {
  if (request.subscription == 0) return;
  Portal& portal = *request.portal;
  portal.waiting.erase(&request);
  g_dbus_connection_signal_unsubscribe(portal.connection, std::exchange(request.subscription, 0));
}

std::string error_text(GError* error) {
  std::string text = error->message;
  g_error_free(error);
  return text;
}

// The desktop bound nothing: stop listening to it, close what it opened and
// say why, once.
void give_up(Portal& portal, std::string why) {
  if (portal.stage != Portal::Stage::Binding) return;
  portal.stage = Portal::Stage::Ended;
  for (const guint id : portal.signals)
    g_dbus_connection_signal_unsubscribe(portal.connection, id);
  portal.signals.clear();
  while (!portal.waiting.empty())
    stop_waiting(**portal.waiting.begin());
  if (!portal.session.empty()) {
    g_dbus_connection_call(portal.connection, kPortalName, portal.session.c_str(),
                           "org.freedesktop.portal.Session", "Close", nullptr, nullptr,
                           G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
  }
  portal.handlers.bound(
      std::unexpected(shell::PortalMiss{.offered = true, .error = std::move(why)}));
}

void on_response(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                 GVariant* params, gpointer user_data) {
  auto* request = static_cast<Request*>(user_data);
  Portal& portal = *request->portal;
  const ResponseHandler handle = request->on_response;
  stop_waiting(*request);  // the request may be gone from here on
  if (!g_variant_is_of_type(params, G_VARIANT_TYPE("(ua{sv})"))) {
    give_up(portal, fmt::format("the desktop answered with {}", g_variant_get_type_string(params)));
    return;
  }
  guint32 code = 0;
  GVariant* results = nullptr;
  g_variant_get(params, "(u@a{sv})", &code, &results);
  handle(portal, code, results);
  g_variant_unref(results);
}

void on_call_done(GObject* source, GAsyncResult* result, gpointer user_data) {
  auto* request = static_cast<Request*>(user_data);
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
  if (reply != nullptr) {
    g_variant_unref(reply);
  } else if (request->subscription != 0) {
    // Refused outright: no Response will come.
    Portal& portal = *request->portal;
    stop_waiting(*request);
    give_up(portal, error_text(error));
  } else {
    // Its Response has come already (or the binding has ended): a late error
    // changes nothing.
    g_error_free(error);
  }
  release(request);
}

// Sends one portal request. The answer comes as a signal on a path derived
// from our name and the token, so listen there before asking.
void send_request(Portal& portal, const char* method, GVariant* params_without_options,
                  GVariantBuilder* options, ResponseHandler response) {
  const std::string token = fmt::format("wenvara{}", ++portal.next_token);
  g_variant_builder_add(options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
  const std::string path =
      shell::portal_request_path(g_dbus_connection_get_unique_name(portal.connection), token);
  auto* request = new Request{.portal = &portal, .on_response = response};
  request->subscription = g_dbus_connection_signal_subscribe(
      portal.connection, kPortalName, "org.freedesktop.portal.Request", "Response", path.c_str(),
      nullptr, G_DBUS_SIGNAL_FLAGS_NONE, &on_response, request, &release);
  portal.waiting.insert(request);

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
  g_dbus_connection_call(portal.connection, kPortalName, kPortalPath, kShortcuts, method,
                         g_variant_builder_end(&args), G_VARIANT_TYPE("(o)"),
                         G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &on_call_done, request);
}

// The trigger description of our shortcut in a list of the portal's
// shortcuts ("a(sa{sv})"): empty when it has none, none when the list does
// not name ours.
std::optional<std::string> our_trigger(GVariant* shortcuts) {
  std::optional<std::string> found;
  GVariantIter iter;
  g_variant_iter_init(&iter, shortcuts);
  const char* id = nullptr;
  GVariant* props = nullptr;
  while (g_variant_iter_next(&iter, "(&s@a{sv})", &id, &props)) {
    if (id == shell::PORTAL_SHORTCUT_ID) {
      const char* trigger = nullptr;
      found = g_variant_lookup(props, "trigger_description", "&s", &trigger) ? trigger : "";
    }
    g_variant_unref(props);
  }
  return found;
}

void on_activated(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                  GVariant* params, gpointer user_data) {
  auto& portal = *static_cast<Portal*>(user_data);
  if (portal.stage != Portal::Stage::Granted ||
      !g_variant_is_of_type(params, G_VARIANT_TYPE("(osta{sv})"))) {
    return;
  }
  const char* session = nullptr;
  const char* id = nullptr;
  g_variant_get(params, "(&o&sta{sv})", &session, &id, nullptr, nullptr);
  if (session == portal.session && id == shell::PORTAL_SHORTCUT_ID) portal.handlers.activated();
}

void on_shortcuts_changed(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                          GVariant* params, gpointer user_data) {
  auto& portal = *static_cast<Portal*>(user_data);
  if (portal.stage != Portal::Stage::Granted ||
      !g_variant_is_of_type(params, G_VARIANT_TYPE("(oa(sa{sv}))"))) {
    return;
  }
  const char* session = nullptr;
  GVariant* shortcuts = nullptr;
  g_variant_get(params, "(&o@a(sa{sv}))", &session, &shortcuts);
  const auto trigger = session == portal.session ? our_trigger(shortcuts) : std::nullopt;
  g_variant_unref(shortcuts);
  if (trigger) portal.handlers.changed(*trigger);
}

void on_bound(Portal& portal, guint32 code, GVariant* results) {
  if (code != 0) {
    // 1: the user cancelled the desktop's dialog; 2: it failed otherwise.
    give_up(portal, fmt::format("the desktop did not bind the shortcut (response {})", code));
    return;
  }
  GVariant* shortcuts = g_variant_lookup_value(results, "shortcuts", G_VARIANT_TYPE("a(sa{sv})"));
  std::optional<std::string> granted;
  if (shortcuts != nullptr) {
    granted = our_trigger(shortcuts);
    g_variant_unref(shortcuts);
  }
  if (!granted) {
    give_up(portal, "the desktop bound no shortcut");
    return;
  }
  if (portal.stage != Portal::Stage::Binding) return;
  portal.stage = Portal::Stage::Granted;
  portal.handlers.bound(std::move(*granted));
}

void listen(Portal& portal, const char* signal, GDBusSignalCallback callback) {
  portal.signals.push_back(g_dbus_connection_signal_subscribe(
      portal.connection, kPortalName, kShortcuts, signal, kPortalPath, nullptr,
      G_DBUS_SIGNAL_FLAGS_NONE, callback, &portal, nullptr));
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
    give_up(portal,
            fmt::format("the desktop opened no global-shortcuts session (response {})", code));
    return;
  }
  std::string handle = g_variant_get_string(session, nullptr);
  g_variant_unref(session);
  if (!g_variant_is_object_path(handle.c_str())) {
    give_up(portal, "the desktop's session handle is not a path");
    return;
  }
  portal.session = std::move(handle);
  listen(portal, "Activated", &on_activated);
  listen(portal, "ShortcutsChanged", &on_shortcuts_changed);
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

// A portal that leaves the bus while we wait answers nothing more.
void on_portal_vanished(GDBusConnection*, const gchar*, gpointer user_data) {
  give_up(*static_cast<Portal*>(user_data), "the desktop's portal left the bus");
}

void on_version(GObject* source, GAsyncResult* result, gpointer user_data) {
  auto& portal = *static_cast<Portal*>(user_data);
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
  if (reply == nullptr) {
    portal.stage = Portal::Stage::Ended;
    portal.handlers.bound(
        std::unexpected(shell::PortalMiss{.offered = false, .error = error_text(error)}));
    return;
  }
  g_variant_unref(reply);
  g_bus_watch_name_on_connection(portal.connection, kPortalName, G_BUS_NAME_WATCHER_FLAGS_NONE,
                                 nullptr, &on_portal_vanished, &portal, nullptr);
  create_session(portal);
}

}  // namespace

void bind_portal_shortcut(GDBusConnection* connection, PortalShortcutHandlers handlers) {
  auto* portal = new Portal{.connection = connection, .handlers = std::move(handlers)};
  // Reading the interface's version tells whether the portal offers it.
  g_dbus_connection_call(connection, kPortalName, kPortalPath, "org.freedesktop.DBus.Properties",
                         "Get", g_variant_new("(ss)", kShortcuts, "version"), G_VARIANT_TYPE("(v)"),
                         G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &on_version, portal);
}

}  // namespace wenvara_ui_lib::platform
