"""Starts the real desktop program on a session bus where stand-ins play the
desktop: a StatusNotifierWatcher and a GlobalShortcuts portal. The tray item
registers with the watcher under its well-known name and shows its id,
title, tooltip, image and menu; the classic icon shows exactly while no host
behind the watcher shows the item;
the host's left click toggles the popover at the click point; the menu's
"Lock now" reaches the stand-in daemon; a watcher that leaves and comes back
gets the item again. The portal is asked for the first chord, the chord it
grants is the one the page shows, and its Activated signal toggles Quick
Access while Deactivated does not.

Usage: tray_desktop_test.py PROGRAM HOOK_SCRIPT FAKE_DAEMON
(under dbus-run-session and xvfb-run).
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time

from desktop_standins import Portal, Watcher, another_bus_connection, bus, start_main_loop
from gi.repository import Gio, GLib
from gui_test import START_TIMEOUT, fail, read_lines, wait_for

ITEM = "org.kde.StatusNotifierItem"
MENU = "com.canonical.dbusmenu"


def call(connection, name, path, interface, method, args, reply):
    return connection.call_sync(name, path, interface, method, args, GLib.VariantType(reply),
                                Gio.DBusCallFlags.NONE, 10000, None).unpack()


def until(test, what, timeout=START_TIMEOUT):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = test()
        if value:
            return value
        time.sleep(0.05)
    fail(f"{what} within {timeout} s")


def window_lines(lines):
    return [line for line in lines if line.startswith("test-hook-window: ")]


def next_window_line(lines, seen, what):
    until(lambda: len(window_lines(lines)) > seen, what, 30)
    return window_lines(lines)[seen][len("test-hook-window: "):]


def start_daemon(home, daemon):
    scenario = os.path.join(home, "scenario.json")
    with open(scenario, "w") as f:
        json.dump({"lock": [{"result": {"kind": "ok"}}]}, f)
    socket_path = os.path.join(home, "tovrik.sock")
    log = os.path.join(home, "requests.log")
    proc = subprocess.Popen([sys.executable, daemon, "--socket", socket_path, "--scenario",
                             scenario, "--log", log], stdout=subprocess.PIPE, text=True)
    if proc.stdout.readline().strip() != "ready":
        fail("the stand-in daemon did not start")
    return proc, socket_path, log


def requests(log):
    """The method names the daemon received: each request's `method` object
    names it in its own `method` member."""
    if not os.path.exists(log):
        return []
    with open(log) as f:
        return [json.loads(line)["method"].get("method") for line in f if line.strip()]


def check_item(connection, service):
    props = call(connection, service, "/StatusNotifierItem", "org.freedesktop.DBus.Properties",
                 "GetAll", GLib.Variant("(s)", (ITEM,)), "(a{sv})")[0]
    want = {"Id": "main", "Title": "Wenvara", "Status": "Active", "ItemIsMenu": False,
            "Menu": "/MenuBar"}
    for key, value in want.items():
        if props.get(key) != value:
            fail(f"item {key}: got {props.get(key)!r}, want {value!r}")
    if props["ToolTip"][2] != "Wenvara":
        fail(f"item tooltip: {props['ToolTip']!r}")
    pixmaps = props["IconPixmap"]
    sizes = [(w, h, len(data)) for w, h, data in pixmaps]
    if sizes != [(n, n, n * n * 4) for n in (16, 22, 24, 32, 48, 64)]:
        fail(f"item image sizes: {sizes!r}")
    for n, _, data in pixmaps:
        argb = bytes(data)
        # A transparent corner, and the opaque badge in the accent colour
        # (A, R, G, B) below the middle of its top edge, inside its dark rim.
        inside = ((n // 8) * n + n // 2) * 4
        if argb[0] != 0 or argb[inside:inside + 4] != bytes((255, 0xd9, 0xb8, 0x73)):
            fail(f"item image {n}: corner {argb[:4]!r}, badge {argb[inside:inside + 4]!r}")
    return props["Menu"]


def check_menu(connection, service, menu):
    revision, (root, root_props, children) = call(
        connection, service, menu, MENU, "GetLayout", GLib.Variant("(iias)", (0, -1, [])),
        "(u(ia{sv}av))")
    if root != 0 or root_props.get("children-display") != "submenu":
        fail(f"menu root: {root!r} {root_props!r}")
    got = []
    for child_id, props, _ in children:
        if props.get("type") == "separator":
            got.append("---")
        else:
            got.append((child_id, props.get("label"), props.get("enabled"), props.get("shortcut")))
    want = [(1, "Lock now", True, [["Control", "l"]]), (2, "Open Wenvara\u2026", True, None),
            "---", (4, "About Wenvara", True, None), "---",
            (6, "Quit Wenvara", True, [["Control", "q"]])]
    if got != want:
        fail(f"menu layout: got {got!r}, want {want!r}")


# --- the classic (XEmbed) icon stands in whenever no host shows the item ---

def classic_lines(lines):
    return [line for line in lines if line.startswith("test-hook-tray: ")]


def wait_classic(lines, visible, what):
    until(lambda: classic_lines(lines)[-1:] == [f"test-hook-tray: classic={visible}"], what, 30)


def stays_classic(lines, watcher, registrations, what):
    """The item registers anew; a second later the classic icon still shows."""
    until(lambda: watcher.count() > registrations, f"no registration: {what}", 30)
    time.sleep(1)
    if classic_lines(lines)[-1:] != ["test-hook-tray: classic=1"]:
        fail(f"{what}: {classic_lines(lines)[-3:]!r}")


def check_classic_icon_follows_host(lines, watcher):
    """The watcher starts with a host: the classic icon is hidden. It comes
    back when the host goes, when the watcher goes, while a watcher without a
    host holds the item, and when a watcher that has gone accepts late."""
    wait_classic(lines, 0, "the classic icon still shows while a host shows the item")
    watcher.set_host(False)
    wait_classic(lines, 1, "the classic icon did not come back when the host went")
    watcher.set_host(True)
    wait_classic(lines, 0, "the classic icon did not go when a host came")

    watcher.leave()
    wait_classic(lines, 1, "the classic icon did not come back when the watcher went")
    watcher.host = False
    registrations = watcher.count()
    watcher.come_back()
    stays_classic(lines, watcher, registrations, "a watcher without a host hid the classic icon")
    watcher.set_host(True)
    wait_classic(lines, 0, "the classic icon did not go when the watcher got a host")

    # The watcher takes the registration and leaves before accepting it; a
    # watcher of another process, with a host, refuses the item; only then
    # does the first one's acceptance arrive: it changes nothing.
    watcher.hold_answers()
    watcher.leave()
    wait_classic(lines, 1, "the classic icon did not come back when the watcher went")
    registrations = watcher.count()
    watcher.come_back()
    until(lambda: watcher.count() > registrations, "no registration with the returning watcher")
    watcher.leave()
    other = Watcher(another_bus_connection(), host=True, refuse=True)
    until(lambda: other.count() == 1, "no registration with the other watcher")
    watcher.answer_held()
    time.sleep(1)
    if classic_lines(lines)[-1:] != ["test-hook-tray: classic=1"]:
        fail(f"a gone watcher's late answer hid the classic icon: {classic_lines(lines)[-3:]!r}")
    other.leave()
    watcher.come_back()
    wait_classic(lines, 0, "the classic icon did not go when the watcher came back with a host")


def main():
    program, hook, daemon = sys.argv[1], sys.argv[2], sys.argv[3]
    home = tempfile.mkdtemp(prefix="wenvara-gui-desktop-")
    tool = os.path.join(home, ".tovrik")
    os.makedirs(tool)
    with open(os.path.join(tool, "install.json"), "w") as f:
        f.write("{}")

    # Focus matters here: without a window manager a small window shown from
    # outside never keeps the focus and hides at once.
    wm = subprocess.Popen(["openbox", "--sm-disable"], stderr=subprocess.DEVNULL)
    daemon_proc, socket_path, log = start_daemon(home, daemon)
    connection = bus()
    loop = start_main_loop()
    watcher = Watcher(connection)
    # Not the chord asked for: the page must show what the desktop granted.
    portal = Portal(connection, grant="Ctrl+Alt+Space")

    env = dict(os.environ, HOME=home, TOVRIK_SOCKET=socket_path, WENVARA_TEST_HOOK_SCRIPT=hook)
    env.pop("WENVARA_BACKGROUND", None)
    proc = subprocess.Popen([program], env=env, stdout=subprocess.PIPE, text=True)
    lines = []
    threading.Thread(target=read_lines, args=(proc, lines), daemon=True).start()
    try:
        until(lambda: watcher.count() == 1, "no item registered with the watcher")
        sender, service = watcher.last()
        if service != f"org.kde.StatusNotifierItem-{proc.pid}-1":
            fail(f"registered {service!r}, not the item's well-known name")
        owner = call(connection, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                     "org.freedesktop.DBus", "GetNameOwner", GLib.Variant("(s)", (service,)),
                     "(s)")[0]
        if owner != sender:
            fail(f"{service} is owned by {owner!r}, not by the program's {sender!r}")
        menu = check_item(connection, service)
        check_menu(connection, service, menu)

        # The page shows the chord the desktop granted.
        result = json.loads(wait_for(lines, "test-hook: ", proc, START_TIMEOUT))
        if result.get("chord") != "CmdOrCtrl+Alt+Space":
            fail(f"shortcut status: {result!r}")
        (session, shortcuts), = portal.bound
        if [(sid, props.get("preferred_trigger")) for sid, props in shortcuts] != [
                ("quick-access", "CTRL+SHIFT+space")]:
            fail(f"bound shortcuts: {shortcuts!r}")

        # The host's left click toggles the popover, placed by the click point.
        seen = len(window_lines(lines))
        for x, y, visible in ((1000, 30, 1), (600, 40, 0)):
            call(connection, service, "/StatusNotifierItem", ITEM, "Activate",
                 GLib.Variant("(ii)", (x, y)), "()")
            line = next_window_line(lines, seen, "no popover toggle")
            seen += 1
            if line != f"popover visible={visible} tray={x},{y}":
                fail(f"Activate({x}, {y}): {line!r}")

        # The portal's Activated toggles Quick Access; Deactivated does nothing.
        for signal, visible in (("Activated", 1), ("Deactivated", None), ("Activated", 0)):
            portal.press("quick-access", signal)
            if visible is None:
                continue
            line = next_window_line(lines, seen, f"no quick access toggle after {signal}")
            seen += 1
            if not line.startswith(f"quick-access visible={visible} "):
                fail(f"{signal}: {line!r}")
        portal.press("another-shortcut")
        time.sleep(1)
        if len(window_lines(lines)) != seen:
            fail(f"extra toggles: {window_lines(lines)[seen:]!r}")

        # "Lock now" in the exported menu reaches the daemon.
        call(connection, service, menu, MENU, "Event",
             GLib.Variant("(isvu)", (1, "clicked", GLib.Variant("s", ""), 0)), "()")
        until(lambda: "lock" in requests(log), "no lock request reached the daemon", 30)

        # The desktop's tray restarts: the item registers again.
        watcher.leave_and_return()
        until(lambda: watcher.count() == 2, "no registration after the watcher came back", 30)

        check_classic_icon_follows_host(lines, watcher)

        # "Quit Wenvara" ends the program with 0.
        call(connection, service, menu, MENU, "Event",
             GLib.Variant("(isvu)", (6, "clicked", GLib.Variant("s", ""), 0)), "()")
        try:
            code = proc.wait(timeout=30)
        except subprocess.TimeoutExpired:
            fail("the menu's quit did not end the program")
        if code != 0:
            fail(f"the program ended with {code} after quit")
    finally:
        for p in (proc, daemon_proc, wm):
            if p.poll() is None:
                p.terminate()
                p.wait(timeout=30)
        loop.quit()
        shutil.rmtree(home, ignore_errors=True)
    print("PASS")


if __name__ == "__main__":
    main()
