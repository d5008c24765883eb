"""Stand-ins for the desktop's side of the session bus: a StatusNotifierWatcher
that records the tray items registered with it, and a GlobalShortcuts portal
that records the shortcuts bound and grants one trigger of its choosing.

Both run on the caller's session bus connection; a GLib main loop on a thread
of its own answers their calls while the test drives the program.
"""

import threading

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

WATCHER_NAME = "org.kde.StatusNotifierWatcher"
PORTAL_NAME = "org.freedesktop.portal.Desktop"
PORTAL_PATH = "/org/freedesktop/portal/desktop"

WATCHER_XML = """<node><interface name="org.kde.StatusNotifierWatcher">
 <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
 <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
 <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
 <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
 <property name="ProtocolVersion" type="i" access="read"/>
 <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
 <signal name="StatusNotifierHostRegistered"/>
 <signal name="StatusNotifierHostUnregistered"/>
</interface></node>"""

PORTAL_XML = """<node><interface name="org.freedesktop.portal.GlobalShortcuts">
 <property name="version" type="u" access="read"/>
 <method name="CreateSession">
  <arg name="options" type="a{sv}" direction="in"/><arg name="handle" type="o" direction="out"/>
 </method>
 <method name="BindShortcuts">
  <arg name="session_handle" type="o" direction="in"/>
  <arg name="shortcuts" type="a(sa{sv})" direction="in"/>
  <arg name="parent_window" type="s" direction="in"/>
  <arg name="options" type="a{sv}" direction="in"/>
  <arg name="request_handle" type="o" direction="out"/>
 </method>
 <signal name="Activated">
  <arg type="o"/><arg type="s"/><arg type="t"/><arg type="a{sv}"/>
 </signal>
 <signal name="Deactivated">
  <arg type="o"/><arg type="s"/><arg type="t"/><arg type="a{sv}"/>
 </signal>
 <signal name="ShortcutsChanged"><arg type="o"/><arg type="a(sa{sv})"/></signal>
</interface></node>"""


def bus():
    return Gio.bus_get_sync(Gio.BusType.SESSION, None)


def another_bus_connection():
    """A connection of its own to the session bus, with its own unique name:
    a second desktop process."""
    return Gio.DBusConnection.new_for_address_sync(
        Gio.dbus_address_get_for_bus_sync(Gio.BusType.SESSION, None),
        Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
        | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)


def start_main_loop():
    loop = GLib.MainLoop()
    threading.Thread(target=loop.run, daemon=True).start()
    return loop


def own_name(connection, name):
    # DBUS_NAME_FLAG_DO_NOT_QUEUE; 1 = became the primary owner.
    (reply,) = connection.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                    "org.freedesktop.DBus", "RequestName",
                                    GLib.Variant("(su)", (name, 4)), GLib.VariantType("(u)"),
                                    Gio.DBusCallFlags.NONE, 5000, None).unpack()
    if reply != 1:
        raise RuntimeError(f"could not own {name}: {reply}")


def release_name(connection, name):
    connection.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                         "ReleaseName", GLib.Variant("(s)", (name,)), GLib.VariantType("(u)"),
                         Gio.DBusCallFlags.NONE, 5000, None)


class Watcher:
    """Records (sender, service) for every item registration. `host` says
    whether a StatusNotifierHost is registered with it."""

    def __init__(self, connection, host=True, refuse=False):
        self.connection = connection
        self.registrations = []
        self.lock = threading.Lock()
        self.host = host
        self.refuse = refuse  # answers every registration with an error
        self.held = None  # a list while registrations are left unanswered
        info = Gio.DBusNodeInfo.new_for_xml(WATCHER_XML).interfaces[0]
        connection.register_object("/StatusNotifierWatcher", info, self._call, self._get, None)
        own_name(connection, WATCHER_NAME)

    def _call(self, connection, sender, path, interface, method, params, invocation):
        if method == "RegisterStatusNotifierItem":
            with self.lock:
                self.registrations.append((sender, params.unpack()[0]))
                if self.held is not None:
                    self.held.append(invocation)
                    return
            if self.refuse:
                invocation.return_dbus_error("org.freedesktop.DBus.Error.Failed", "refused")
                return
        invocation.return_value(None)

    def _get(self, connection, sender, path, interface, name):
        with self.lock:
            items = [service for _, service in self.registrations]
            host = self.host
        return {"RegisteredStatusNotifierItems": GLib.Variant("as", items),
                "IsStatusNotifierHostRegistered": GLib.Variant("b", host),
                "ProtocolVersion": GLib.Variant("i", 0)}[name]

    def count(self):
        with self.lock:
            return len(self.registrations)

    def last(self):
        with self.lock:
            return self.registrations[-1]

    def leave_and_return(self):
        """The watcher leaves the bus and comes back, as when the desktop's
        tray restarts."""
        release_name(self.connection, WATCHER_NAME)
        own_name(self.connection, WATCHER_NAME)

    # --- the host behind the watcher, and a watcher that answers late ---

    def set_host(self, host):
        """A StatusNotifierHost registers with the watcher, or its last one
        goes, as when the desktop's panel starts or quits."""
        with self.lock:
            self.host = host
        signal = "StatusNotifierHostRegistered" if host else "StatusNotifierHostUnregistered"
        self.connection.emit_signal(None, "/StatusNotifierWatcher", WATCHER_NAME, signal, None)

    def leave(self):
        release_name(self.connection, WATCHER_NAME)

    def come_back(self):
        own_name(self.connection, WATCHER_NAME)

    def hold_answers(self):
        """Registrations from now on wait for answer_held()."""
        with self.lock:
            self.held = []

    def answer_held(self):
        with self.lock:
            held, self.held = self.held or [], None
        for invocation in held:
            invocation.return_value(None)


class Portal:
    """Opens one session per CreateSession and grants `grant` as the trigger
    of every shortcut bound."""

    def __init__(self, connection, grant):
        self.connection = connection
        self.grant = grant
        # How the next program's binding goes; see set_answers.
        self.refuse_create = False
        self.bind_response = 0
        self.error_after_response = False
        self.bound = []  # (session, shortcuts as unpacked)
        self.sessions = []  # (sender, session handle)
        self.lock = threading.Lock()
        info = Gio.DBusNodeInfo.new_for_xml(PORTAL_XML).interfaces[0]
        connection.register_object(PORTAL_PATH, info, self._call, self._get, None)
        own_name(connection, PORTAL_NAME)

    @staticmethod
    def _escaped(sender):
        return sender[1:].replace(".", "_")

    def _respond(self, sender, options, results, code=0):
        path = f"{PORTAL_PATH}/request/{self._escaped(sender)}/{options['handle_token']}"
        return path, lambda: self.connection.emit_signal(
            sender, path, "org.freedesktop.portal.Request", "Response",
            GLib.Variant("(ua{sv})", (code, results)))

    def _call(self, connection, sender, path, interface, method, params, invocation):
        if self._shortcut_answer(sender, method, params, invocation):
            return
        if method == "CreateSession":
            (options,) = params.unpack()
            session = (f"{PORTAL_PATH}/session/{self._escaped(sender)}/"
                       f"{options['session_handle_token']}")
            with self.lock:
                self.sessions.append((sender, session))
            request, respond = self._respond(
                sender, options, {"session_handle": GLib.Variant("s", session)})
        else:
            session, shortcuts, _parent, options = params.unpack()
            with self.lock:
                self.bound.append((session, shortcuts))
            granted = [(sid, {"description": GLib.Variant("s", props.get("description", "")),
                              "trigger_description": GLib.Variant("s", self.grant)})
                       for sid, props in shortcuts]
            request, respond = self._respond(
                sender, options, {"shortcuts": GLib.Variant("a(sa{sv})", granted)})
        invocation.return_value(GLib.Variant("(o)", (request,)))
        respond()

    def _get(self, connection, sender, path, interface, name):
        return GLib.Variant("u", 1)

    def press(self, shortcut_id, signal="Activated"):
        with self.lock:
            sender, session = self.sessions[-1]
        self.connection.emit_signal(sender, PORTAL_PATH, "org.freedesktop.portal.GlobalShortcuts",
                                    signal, GLib.Variant("(osta{sv})", (session, shortcut_id, 0, {})))

    def set_answers(self, grant="Ctrl+Alt+Space", refuse_create=False, bind_response=0,
                    error_after_response=False):
        """How the portal answers the next program: CreateSession refused
        with an error; BindShortcuts' Response code (1: the user cancelled,
        2: failed); or a Response granting `grant`, then an error reply to
        the call."""
        with self.lock:
            self.grant = grant
            self.refuse_create = refuse_create
            self.bind_response = bind_response
            self.error_after_response = error_after_response

    def _shortcut_answer(self, sender, method, params, invocation):
        """Answers the calls that set_answers changed; False for the ordinary
        answer."""
        with self.lock:
            refuse, code, error_after = (self.refuse_create, self.bind_response,
                                         self.error_after_response)
        if method == "CreateSession" and refuse:
            invocation.return_dbus_error("org.freedesktop.DBus.Error.AccessDenied",
                                         "global shortcuts are not allowed here")
            return True
        if method != "BindShortcuts" or (code == 0 and not error_after):
            return False
        session, shortcuts, _parent, options = params.unpack()
        with self.lock:
            self.bound.append((session, shortcuts))
        granted = [(sid, {"trigger_description": GLib.Variant("s", self.grant)})
                   for sid, _ in shortcuts]
        results = {} if code else {"shortcuts": GLib.Variant("a(sa{sv})", granted)}
        request, respond = self._respond(sender, options, results, code)
        if error_after:
            # The Response first, then the call fails: the caller must still be
            # there to take the late error.
            respond()
            invocation.return_dbus_error("org.freedesktop.DBus.Error.Failed", "late failure")
        else:
            invocation.return_value(GLib.Variant("(o)", (request,)))
            respond()
        return True

    def change_trigger(self, shortcut_id, trigger):
        """The user picks other keys in the desktop's settings."""
        with self.lock:
            sender, session = self.sessions[-1]
        shortcuts = [(shortcut_id, {"trigger_description": GLib.Variant("s", trigger)})]
        self.connection.emit_signal(sender, PORTAL_PATH, "org.freedesktop.portal.GlobalShortcuts",
                                    "ShortcutsChanged",
                                    GLib.Variant("(oa(sa{sv}))", (session, shortcuts)))

    def press_malformed(self):
        """An Activated signal that does not carry the interface's arguments."""
        with self.lock:
            sender, _ = self.sessions[-1]
        self.connection.emit_signal(sender, PORTAL_PATH, "org.freedesktop.portal.GlobalShortcuts",
                                    "Activated", GLib.Variant("(s)", ("quick-access",)))
