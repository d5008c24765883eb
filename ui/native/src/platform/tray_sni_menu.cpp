/*
 * Answers the menu interface's property reads and method calls by building GVariant replies from a
 * flat list of entries. call_dbusmenu picks a branch by method name, unpacks the parameters,
 * checks the ids against the list and replies. Id 0 stands for the root, which is not looked up in
 * the list but passed on as a null entry. Clicks go from Event or EventGroup through menu_event to
 * the handler, after the reply has been sent.
 */
#include "platform/tray_sni_menu.hpp"

#include <string>

namespace wenvara_ui_lib::platform {

// Values come back floating, for the caller to sink or hand to a call that does, and their types
// must match the XML: u, s, s and as.
GVariant* dbusmenu_property(std::string_view name) {
  if (name == "Version") return g_variant_new_uint32(3);
  if (name == "TextDirection") return g_variant_new_string("ltr");
  if (name == "Status") return g_variant_new_string("normal");
  if (name == "IconThemePath") return g_variant_new_strv(nullptr, 0);
  return nullptr;
}

namespace {

// The menu never changes, so its layout keeps its first revision.
constexpr guint32 kMenuRevision = 1;

// An empty list asks for all properties, and so does a null one, which GetProperty passes.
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

// The pointer leads into the menu's own storage, so it holds only while the vector is unchanged.
const shell::ExportedMenuItem* find_item(const Menu& menu, gint32 id) {
  for (const auto& entry : menu) {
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
      // A floating value that goes into no container has to be sunk and released here, or it would
      // leak.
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
      // The shortcut is a list of chords, each a list of keys, and one chord is sent: keys Control
      // and q become [[Control, q]].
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

// Builds one node and, for the root, its entries. Depth 0 gives the root alone and 1 gives the
// entries at depth 0; -1, no limit, passes -2 down, which stops all the same because entries get
// no children.
GVariant* layout(const Menu& menu, const shell::ExportedMenuItem* entry, gint32 depth,
                 GVariant* names) {
  GVariantBuilder children;
  g_variant_builder_init(&children, G_VARIANT_TYPE("av"));
  if (entry == nullptr && depth != 0) {
    for (const auto& child : menu) {
      g_variant_builder_add(&children, "v", layout(menu, &child, depth - 1, names));
    }
  }
  return g_variant_new("(i@a{sv}av)", entry == nullptr ? 0 : entry->id,
                       entry_properties(entry, names), &children);
}

// Finishes the invocation, so callers return at once and must not answer again.
void invalid_id(GDBusMethodInvocation* invocation, gint32 id) {
  g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_INVALID_ARGS,
                                        "no menu item %d", id);
}

// Ids 0 (the root) to the last entry; separators take events but do nothing.
bool known_id(const Menu& menu, gint32 id) {
  return id == 0 || find_item(menu, id) != nullptr;
}

// Only "clicked" has an effect; other events, such as "hovered", are dropped, and so are ids that
// map to no entry id.
void menu_event(const MenuItemHandler& on_item, gint32 id, std::string_view event) {
  if (event != "clicked") return;
  if (const auto entry_id = shell::exported_menu_entry_id(id)) on_item(*entry_id);
}

}  // namespace

// Every path answers the invocation exactly once, and the return calls consume it. The formats
// given to g_variant_get must match the signatures in the XML.
void call_dbusmenu(const Menu& menu, const MenuItemHandler& on_item, std::string_view method,
                   GVariant* params, GDBusMethodInvocation* invocation) {
  if (method == "GetLayout") {
    gint32 parent = 0;
    gint32 depth = 0;
    GVariant* names = nullptr;
    // The @as hands over a reference to the names, to be released on the error path too.
    g_variant_get(params, "(ii@as)", &parent, &depth, &names);
    if (!known_id(menu, parent)) {
      g_variant_unref(names);
      return invalid_id(invocation, parent);
    }
    GVariant* tree = layout(menu, parent == 0 ? nullptr : find_item(menu, parent), depth, names);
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
    // Unknown ids are left out without an error, and an id given twice is reported twice.
    const auto add = [&](gint32 id) {
      if (known_id(menu, id)) {
        g_variant_builder_add(&builder, "(i@a{sv})", id,
                              entry_properties(id == 0 ? nullptr : find_item(menu, id), names));
      }
    };
    if (g_variant_n_children(ids) == 0) {
      add(0);
      for (const auto& entry : menu)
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
    if (!known_id(menu, id)) return invalid_id(invocation, id);
    GVariant* props = entry_properties(id == 0 ? nullptr : find_item(menu, id), nullptr);
    GVariant* value = g_variant_lookup_value(props, name, nullptr);
    // The lookup returned its own reference, so the value outlives the properties, which are still
    // floating and must be sunk to be freed.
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
    if (!known_id(menu, id)) return invalid_id(invocation, id);
    // Answer first: the handler may quit the program.
    g_dbus_method_invocation_return_value(invocation, nullptr);
    return menu_event(on_item, id, event);
  }
  if (method == "EventGroup") {
    GVariantIter* events = nullptr;
    g_variant_get(params, "(a(isvu))", &events);
    GVariantBuilder errors;
    g_variant_builder_init(&errors, G_VARIANT_TYPE("ai"));
    // Known events are gathered first and run after the reply, in the order received. With ids 1
    // and 99 where only 1 exists, the reply lists 99 and the event for 1 still runs.
    std::vector<std::pair<gint32, std::string>> run;
    gint32 id = 0;
    const char* event = nullptr;
    while (g_variant_iter_next(events, "(i&svu)", &id, &event, nullptr, nullptr)) {
      if (known_id(menu, id)) {
        run.emplace_back(id, event);
      } else {
        g_variant_builder_add(&errors, "i", id);
      }
    }
    g_variant_iter_free(events);
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(ai)", &errors));
    for (const auto& [each, name] : run)
      menu_event(on_item, each, name);
    return;
  }
  if (method == "AboutToShow") {
    gint32 id = 0;
    g_variant_get(params, "(i)", &id);
    if (!known_id(menu, id)) return invalid_id(invocation, id);
    // False tells the host that it need not read the layout again before showing the menu.
    return g_dbus_method_invocation_return_value(invocation, g_variant_new("(b)", FALSE));
  }
  if (method == "AboutToShowGroup") {
    GVariantIter* ids = nullptr;
    g_variant_get(params, "(ai)", &ids);
    GVariantBuilder errors;
    g_variant_builder_init(&errors, G_VARIANT_TYPE("ai"));
    gint32 id = 0;
    while (g_variant_iter_next(ids, "i", &id)) {
      if (!known_id(menu, id)) g_variant_builder_add(&errors, "i", id);
    }
    g_variant_iter_free(ids);
    // The empty array needs its element type spelled out, as there is no child to infer it from.
    return g_dbus_method_invocation_return_value(
        invocation,
        g_variant_new("(@aiai)", g_variant_new_array(G_VARIANT_TYPE_INT32, nullptr, 0), &errors));
  }
  // A string view need not end in a null, which %s relies on, so the name is copied into a string.
  g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD,
                                        "no method %s", std::string(method).c_str());
}

}  // namespace wenvara_ui_lib::platform
