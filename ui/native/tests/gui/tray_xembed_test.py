"""Starts the real desktop program beside a bare XEmbed system tray, once with
the tray coming up after the program and once with it already there. A
StatusNotifierWatcher without a host is on the bus the whole time: the
classic icon docks in the tray all the same, leaves it while a host shows the
item and docks again when the host goes. GTK reports no critical warning.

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
from gui_test import fail, until
from tray_desktop_test import MENU, call, set_up_desktop, tear_down_desktop

STARTS = 3  # the warning came in only part of the starts with the tray already there


def follow(stream, lines):
    for line in stream:
        lines.append(line.rstrip("\n"))


class Process:
    """A child whose standard output and error are collected line by line."""

    def __init__(self, args, env=None):
        self.proc = subprocess.Popen(args, env=env, stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE, text=True)
        self.out, self.err = [], []
        for stream, lines in ((self.proc.stdout, self.out), (self.proc.stderr, self.err)):
            threading.Thread(target=follow, args=(stream, lines), daemon=True).start()

    def count(self, prefix):
        return sum(1 for line in self.out if line.startswith(prefix))

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            self.proc.wait(timeout=30)


def run_program(program, env, connection, watcher, tray_first, tray_path):
    tray = Process([tray_path]) if tray_first else None
    if tray:
        until(lambda: tray.count("ready") == 1, "the tray did not start")
    registrations = watcher.count()
    app = Process([program], env=env)
    try:
        until(lambda: watcher.count() > registrations, "no item registered with the watcher")
        sender, service = watcher.last()
        if not tray:
            time.sleep(1)  # the program has settled before the tray comes
            tray = Process([tray_path])
        until(lambda: tray.count("embedded: ") == 1,
              "the classic icon did not dock beside a watcher without a host", 30)

        # A host shows the item: the classic icon leaves the tray, and docks
        # again once the host has gone.
        watcher.set_host(True)
        until(lambda: tray.count("removed") == 1, "the classic icon stayed beside a host", 30)
        watcher.set_host(False)
        until(lambda: tray.count("embedded: ") == 2, "the classic icon did not come back", 30)
        time.sleep(1)

        call(connection, service, "/MenuBar", MENU, "Event",
             GLib.Variant("(isvu)", (6, "clicked", GLib.Variant("s", ""), 0)), "()")
        try:
            code = app.proc.wait(timeout=30)
        except subprocess.TimeoutExpired:
            fail("the menu's quit did not end the program")
        if code != 0:
            fail(f"the program ended with {code} after quit")
    finally:
        app.stop()
        if tray:
            tray.stop()
    time.sleep(0.2)  # the last lines of standard error
    # The program's own lines only: its web process shares the stream, and on a loaded
    # machine its accessibility bus connection may close under it, which is not the tray's.
    criticals = [line for line in app.err
                 if "CRITICAL" in line and not line.startswith("(WebKitWebProcess:")]
    if criticals:
        order = "already there" if tray_first else "coming after the program"
        fail(f"with the tray {order}: {criticals!r}")


def main():
    program, tray_path, daemon = sys.argv[1], sys.argv[2], sys.argv[3]
    home, wm, daemon_proc, socket_path, _, connection, loop = set_up_desktop(
        "wenvara-gui-xembed-", daemon)
    watcher = Watcher(connection, host=False)
    env = dict(os.environ, HOME=home, TOVRIK_SOCKET=socket_path)
    env.pop("WENVARA_BACKGROUND", None)
    env.pop("WENVARA_TEST_HOOK_SCRIPT", None)
    try:
        run_program(program, env, connection, watcher, False, tray_path)
        for _ in range(STARTS):
            run_program(program, env, connection, watcher, True, tray_path)
    finally:
        tear_down_desktop((daemon_proc, wm), loop, home)
    print("PASS")


if __name__ == "__main__":
    main()
