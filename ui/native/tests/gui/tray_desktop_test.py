"""Starts the real desktop program on a session bus where stand-ins play the
desktop: a StatusNotifierWatcher and a GlobalShortcuts portal. The tray item
registers with the watcher under its well-known name and shows its id,
title, tooltip, image and menu; the classic icon shows exactly while no host
behind the watcher shows the item;
the host's left click toggles the popover at the click point; the menu's
"Lock now" reaches the stand-in daemon; a watcher that leaves and comes back
gets the item again. The portal is asked for the first chord, the chord it
grants is the one the page shows, and its Activated signal toggles Quick
Access while Deactivated does not. Then, each with a program of its own: a
portal that refuses the session or whose dialog the user cancels leaves the
chord to the X11 grab, whose chord pressed twice shows and hides Quick
Access; keys the desktop describes in words we do not parse are shown as
given until it changes them; a call that fails after its Response leaves the
grant standing.

Usage: tray_desktop_test.py PROGRAM HOOK_SCRIPT FAKE_DAEMON
(under dbus-run-session and xvfb-run).
"""

import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

from desktop_standins import Portal, Watcher, another_bus_connection, bus, start_main_loop
from gi.repository import Gio, GLib
from gui_test import START_TIMEOUT, fail, read_lines, until, wait_for

ITEM = "org.kde.StatusNotifierItem"
MENU = "com.canonical.dbusmenu"


def call(connection, name, path, interface, method, args, reply):
    return connection.call_sync(name, path, interface, method, args, GLib.VariantType(reply),
                                Gio.DBusCallFlags.NONE, 10000, None).unpack()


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


def set_up_desktop(prefix, daemon):
    """What every tray case starts from: a home with an installed vault, a window manager, the
    stand-in daemon, and the session bus with a main loop for the stand-ins. Focus matters
    here: without a window manager a small window shown from outside never keeps the focus
    and hides at once."""
    home = tempfile.mkdtemp(prefix=prefix)
    tool = os.path.join(home, ".tovrik")
    os.makedirs(tool)
    with open(os.path.join(tool, "install.json"), "w") as f:
        f.write("{}")
    wm = subprocess.Popen(["openbox", "--sm-disable"], stderr=subprocess.DEVNULL)
    daemon_proc, socket_path, log = start_daemon(home, daemon)
    return home, wm, daemon_proc, socket_path, log, bus(), start_main_loop()


def tear_down_desktop(processes, loop, home):
    """Ends what `set_up_desktop` started (and the program, when given) and removes the home."""
    for p in processes:
        if p.poll() is None:
            p.terminate()
            p.wait(timeout=30)
    loop.quit()
    shutil.rmtree(home, ignore_errors=True)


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
    home, wm, daemon_proc, socket_path, log, connection, loop = set_up_desktop(
        "wenvara-gui-desktop-", daemon)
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
        # Another shortcut's press toggles nothing: the presses after it, on
        # the same connection, are the next toggles.
        portal.press("another-shortcut")
        for visible in (1, 0):
            portal.press("quick-access")
            line = next_window_line(lines, seen, "no quick access toggle after another shortcut")
            seen += 1
            if not line.startswith(f"quick-access visible={visible} "):
                fail(f"after another shortcut's press: {line!r}")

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

        check_shortcut_answers(program, os.path.dirname(hook), home, socket_path, log, portal)
    finally:
        tear_down_desktop((proc, daemon_proc, wm), loop, home)
    print("PASS")


# --- Quick Access shortcut: the portal's other answers and the X11 grab -----

BOUND_NOTHING = ("WARN the desktop's global-shortcuts service bound no Quick Access chord; "
                 "trying an X11 key grab")


def read_log(proc, log):
    for line in proc.stderr:
        print(f"app-log: {line}", end="", file=sys.stderr)
        log.append(line.rstrip("\n"))


def start_shortcut_program(program, hook, home, socket_path, wrapper=()):
    """The program in an X11 session, its log lines collected too."""
    env = dict(os.environ, HOME=home, TOVRIK_SOCKET=socket_path, WENVARA_TEST_HOOK_SCRIPT=hook,
               XDG_SESSION_TYPE="x11")
    for name in ("WENVARA_BACKGROUND", "WAYLAND_DISPLAY"):
        env.pop(name, None)
    proc = subprocess.Popen([*wrapper, program], env=env, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, text=True)
    lines, log = [], []
    threading.Thread(target=read_lines, args=(proc, lines), daemon=True).start()
    threading.Thread(target=read_log, args=(proc, log), daemon=True).start()
    return proc, lines, log


def stop_program(proc):
    if proc.poll() is None:
        proc.terminate()
        proc.wait(timeout=120)


def hook_result(lines, proc, timeout=START_TIMEOUT):
    return json.loads(wait_for(lines, "test-hook: ", proc, timeout))


def xdotool(*args):
    return subprocess.run(["xdotool", *args], capture_output=True, text=True,
                          timeout=30).stdout.strip()


def expect_toggle(lines, seen, visible, what):
    line = next_window_line(lines, seen, f"no quick access toggle after {what}")
    if not line.startswith(f"quick-access visible={visible} "):
        fail(f"{what}: {line!r}")


def check_refused_session(program, hook, home, socket_path, portal):
    """A portal that refuses the session: the X11 grab registers the chord."""
    portal.set_answers(refuse_create=True)
    proc, lines, log = start_shortcut_program(program, hook, home, socket_path)
    try:
        chord = hook_result(lines, proc)["chord"]
        if chord != "CmdOrCtrl+Shift+Space":
            fail(f"refused session: shortcut status {chord!r}")
        if not any(line.startswith(BOUND_NOTHING) and "not allowed here" in line for line in log):
            fail(f"refused session: no fallback warning in {log!r}")
    finally:
        stop_program(proc)


def check_cancelled_binding_grab_toggles(program, hook, home, socket_path, portal):
    """The user cancels the desktop's dialog: the X11 grab takes over, and its
    chord pressed twice shows Quick Access, then hides it."""
    portal.set_answers(bind_response=1)
    proc, lines, log = start_shortcut_program(program, hook, home, socket_path)
    try:
        chord = hook_result(lines, proc)["chord"]
        if chord != "CmdOrCtrl+Shift+Space":
            fail(f"cancelled binding: shortcut status {chord!r}")
        if not any(line.startswith(BOUND_NOTHING) and "(response 1)" in line for line in log):
            fail(f"cancelled binding: no fallback warning in {log!r}")
        seen = len(window_lines(lines))
        xdotool("key", "ctrl+shift+space")
        expect_toggle(lines, seen, 1, "the first chord")
        # The window has the focus when the chord comes again, so the grab
        # takes the focus from it.
        until(lambda: xdotool("getactivewindow", "getwindowname") == "Wenvara Quick Access",
              "quick access did not get the focus", 30)
        xdotool("key", "ctrl+shift+space")
        expect_toggle(lines, seen + 1, 0, "the second chord")
    finally:
        stop_program(proc)


def check_unparsed_and_changed_trigger(program, hooks, home, socket_path, daemon_log, portal):
    """Keys the parser does not know are still granted and shown as the
    desktop describes them; a later change replaces them; a malformed
    Activated is ignored."""
    portal.set_answers(grant="Meta+Space")
    locks = requests(daemon_log).count("lock")
    proc, lines, log = start_shortcut_program(
        program, os.path.join(hooks, "shortcut_change_hook.js"), home, socket_path)
    try:
        # The hook has read the first chord once its lock reaches the daemon.
        until(lambda: requests(daemon_log).count("lock") > locks, "the hook read no chord")
        portal.change_trigger("quick-access", "Shift+Ctrl+k")
        result = hook_result(lines, proc)
        if result != {"first": "Meta+Space", "second": "CmdOrCtrl+Shift+K"}:
            fail(f"unparsed, then changed trigger: {result!r}")
        seen = len(window_lines(lines))
        portal.press_malformed()
        portal.press("quick-access")
        expect_toggle(lines, seen, 1, "a malformed Activated, then a good one")
        portal.press("quick-access")
        expect_toggle(lines, seen + 1, 0, "the next Activated")
    finally:
        stop_program(proc)


def check_error_after_response(program, hook, home, socket_path, portal):
    """The call fails after its Response has come: the grant stands and the
    late error touches nothing freed. With WENVARA_GUI_VALGRIND set the
    program runs under valgrind, which must see no invalid access."""
    portal.set_answers(grant="Ctrl+Alt+Space", error_after_response=True)
    wrapper, valgrind_log = (), None
    if os.environ.get("WENVARA_GUI_VALGRIND"):
        valgrind_log = os.path.join(home, "valgrind.log")
        wrapper = ("valgrind", f"--log-file={valgrind_log}", "--leak-check=no")
    proc, lines, log = start_shortcut_program(program, hook, home, socket_path, wrapper)
    try:
        timeout = START_TIMEOUT * (5 if wrapper else 1)
        chord = hook_result(lines, proc, timeout)["chord"]
        if chord != "CmdOrCtrl+Alt+Space":
            fail(f"error after the Response: shortcut status {chord!r}")
        # The late error came before this press on the same connection.
        seen = len(window_lines(lines))
        portal.press("quick-access")
        expect_toggle(lines, seen, 1, "Activated after a late error")
        if any(line.startswith(BOUND_NOTHING) for line in log):
            fail(f"error after the Response: the grant was dropped: {log!r}")
    finally:
        stop_program(proc)
    if valgrind_log:
        with open(valgrind_log) as f:
            report = f.read()
        # Reports come in blocks parted by an empty "==pid== " line; the
        # dynamic loader's own over-reads are not ours.
        blocks = re.split(r"^==\d+== *$", report, flags=re.M)
        bad = [block for block in blocks
               if re.search(r"Invalid (read|write|free)", block) and "wenvara_ui_lib" in block]
        if bad:
            fail("valgrind:" + "".join(bad))
        print("valgrind: no invalid access")


def check_shortcut_answers(program, hooks, home, socket_path, daemon_log, portal):
    hook = os.path.join(hooks, "desktop_hook.js")
    check_refused_session(program, hook, home, socket_path, portal)
    check_cancelled_binding_grab_toggles(program, hook, home, socket_path, portal)
    check_unparsed_and_changed_trigger(program, hooks, home, socket_path, daemon_log, portal)
    check_error_after_response(program, hook, home, socket_path, portal)


if __name__ == "__main__":
    main()
