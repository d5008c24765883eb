"""Starts the real desktop program beside a bare XEmbed system tray: with the
tray coming up after the program, with it already there, and with it and a
host behind the StatusNotifierWatcher both there from the start. The pointer
rests on the tray, where GTK looks at the window under it. The classic icon
docks in the tray while the watcher has no host, leaves it while a host shows
the item and docks again when the host goes; it is never made while a host
shows the item from the start. GTK reports no critical warning and the
program ends only by its menu's Quit.

Usage: tray_xembed_test.py PROGRAM XEMBED_TRAY FAKE_DAEMON
(under dbus-run-session and xvfb-run).
"""

import os
import subprocess
import sys
import threading
import time

from desktop_standins import Watcher
from gi.repository import GLib
from gui_test import START_TIMEOUT, fail, until
from tray_desktop_test import MENU, call, set_up_desktop, tear_down_desktop

# The warning came in only part of the starts with the tray already there,
# and the program's end in part of those with a host there too.
STARTS = 3
ORDERS = ("tray after the program", "tray already there", "tray and a host already there")
# Within the tray's first slot (see xembed_tray.cpp).
TRAY_SLOT = ("10", "10")


def follow(stream, lines):
    for line in stream:
        lines.append(line.rstrip("\n"))


class Process:
    """A child whose standard output and error are collected line by line."""

    def __init__(self, args, env=None):
        self.proc = subprocess.Popen(args, env=env, stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE, text=True)
        self.out, self.err = [], []
        self.readers = [threading.Thread(target=follow, args=(stream, lines), daemon=True)
                        for stream, lines in ((self.proc.stdout, self.out),
                                              (self.proc.stderr, self.err))]
        for reader in self.readers:
            reader.start()

    def count(self, prefix):
        return sum(1 for line in self.out if line.startswith(prefix))

    def stop(self):
        """Ends it and waits for its last lines."""
        if self.proc.poll() is None:
            self.proc.terminate()
            self.proc.wait(timeout=30)
        for reader in self.readers:
            reader.join(timeout=30)


def classic(app, visible):
    return f"test-hook-tray: classic={visible}" in app.out


def running_until(app, test, what, timeout=30):
    """Waits for `test` while the program runs; an end of the program fails at once."""
    def held():
        if app.proc.poll() is not None:
            fail(f"the program ended with {app.proc.returncode} ({what}): {app.err[-20:]!r}")
        return test()
    until(held, what, timeout)


def start_tray(tray_path):
    tray = Process([tray_path])
    until(lambda: tray.count("ready") == 1, "the tray did not start")
    subprocess.run(["xdotool", "mousemove", *TRAY_SLOT], check=True, timeout=30)
    return tray


def run_program(program, env, connection, watcher, order, tray_path):
    tray = None if order == "tray after the program" else start_tray(tray_path)
    host_first = order == "tray and a host already there"
    watcher.host = host_first
    registrations = watcher.count()
    app = Process([program], env=env)
    try:
        running_until(app, lambda: watcher.count() > registrations,
                      "no item registered with the watcher", START_TIMEOUT)
        sender, service = watcher.last()
        if host_first:
            # No classic icon while the host shows the item; one docks once it goes.
            running_until(app, lambda: classic(app, 0),
                          "the program did not leave the tray to the host")
            watcher.set_host(False)
        running_until(app, lambda: classic(app, 1), "the program did not show the classic icon")
        if not tray:
            tray = start_tray(tray_path)
        running_until(app, lambda: tray.count("embedded: ") >= 1,
                      "the classic icon did not dock beside a watcher without a host")
        if tray.count("docked: ") != 1 or tray.count("removed") != 0:
            fail(f"{order}: a classic icon docked before this one: {tray.out!r}")

        # A host shows the item: the classic icon leaves the tray, and docks
        # again once the host has gone.
        watcher.set_host(True)
        running_until(app, lambda: tray.count("removed") == 1,
                      "the classic icon stayed beside a host")
        watcher.set_host(False)
        running_until(app, lambda: tray.count("embedded: ") == 2,
                      "the classic icon did not come back")
        time.sleep(1)

        call(connection, service, "/MenuBar", MENU, "Event",
             GLib.Variant("(isvu)", (6, "clicked", GLib.Variant("s", ""), 0)), "()")
        try:
            code = app.proc.wait(timeout=30)
        except subprocess.TimeoutExpired:
            fail("the menu's quit did not end the program")
        if code != 0:
            fail(f"{order}: the program ended with {code} after quit: {app.err[-20:]!r}")
    finally:
        app.stop()
        if tray:
            tray.stop()
    # The program's own lines only: its web process shares the stream, and on a loaded
    # machine its accessibility bus connection may close under it, which is not the tray's.
    criticals = [line for line in app.err
                 if "CRITICAL" in line and not line.startswith("(WebKitWebProcess:")]
    if criticals:
        fail(f"{order}: {criticals!r}")


def main():
    program, tray_path, daemon = sys.argv[1], sys.argv[2], sys.argv[3]
    home, wm, daemon_proc, socket_path, _, connection, loop = set_up_desktop(
        "wenvara-gui-xembed-", daemon)
    watcher = Watcher(connection, host=False)
    env = dict(os.environ, HOME=home, TOVRIK_SOCKET=socket_path)
    env.pop("WENVARA_BACKGROUND", None)
    env.pop("WENVARA_TEST_HOOK_SCRIPT", None)
    try:
        for order in ORDERS:
            for _ in range(1 if order == "tray after the program" else STARTS):
                run_program(program, env, connection, watcher, order, tray_path)
    finally:
        tear_down_desktop((daemon_proc, wm), loop, home)
    print("PASS")


if __name__ == "__main__":
    main()
