"""Starts the real desktop program with a stub `xdg-open` first on PATH: a
link that asks for a new window reaches the desktop's browser only for an
http(s) address, with exactly that address, and a URI list handed to the main
window's drop handler arrives in the page as local paths.

Usage: links_drop_test.py PROGRAM HOOK_SCRIPT (under dbus-run-session and xvfb-run).
"""

import json
import os
import subprocess
import sys
import tempfile
import threading

from gui_test import START_TIMEOUT, fail, read_lines, until, wait_for

DROPPED = ("file:///tmp/export%20one.csv\r\n"
           "# a comment\r\n"
           "https://example.org/not-a-file.csv\r\n"
           "file://localhost/tmp/two.1pux\r\n")


def browser_calls(log):
    if not os.path.exists(log):
        return []
    with open(log) as f:
        return f.read().splitlines()


def main():
    program, hook = sys.argv[1], sys.argv[2]
    home = tempfile.mkdtemp(prefix="wenvara-gui-links-")
    stubs = os.path.join(home, "bin")
    os.makedirs(stubs)
    log = os.path.join(home, "xdg-open.log")
    stub = os.path.join(stubs, "xdg-open")
    with open(stub, "w") as f:
        # One line a call, written at once: calls running side by side never
        # mix their lines.
        f.write('#!/bin/sh\ncall=call\nfor a in "$@"; do call="$call [$a]"; done\n'
                'printf "%s\\n" "$call" >> "$XDG_OPEN_LOG"\n')
    os.chmod(stub, 0o755)
    tool = os.path.join(home, ".tovrik")
    os.makedirs(tool)
    with open(os.path.join(tool, "install.json"), "w") as f:
        f.write("{}")
    env = dict(os.environ, HOME=home, TOVRIK_SOCKET=os.path.join(home, "no-daemon.sock"),
               PATH=stubs + os.pathsep + os.environ.get("PATH", ""), XDG_OPEN_LOG=log,
               WENVARA_TEST_HOOK_SCRIPT=hook, WENVARA_TEST_HOOK_DROP=DROPPED)
    env.pop("WENVARA_BACKGROUND", None)

    proc = subprocess.Popen([program], env=env, stdout=subprocess.PIPE, text=True)
    lines = []
    threading.Thread(target=read_lines, args=(proc, lines), daemon=True).start()
    try:
        result = json.loads(wait_for(lines, "test-hook: ", proc, START_TIMEOUT))
    finally:
        if proc.poll() is None:
            proc.terminate()
            proc.wait(timeout=30)

    want_drop = {"paths": ["/tmp/export one.csv", "/tmp/two.1pux"]}
    if result.get("drop") != want_drop:
        fail(f"dropped files: got {result.get('drop')!r}, want {want_drop!r}")
    if result.get("title") == "ran":
        fail("a javascript: link ran in the page")
    if result.get("location") != "wenvara://localhost/index.html":
        fail(f"the page navigated to {result.get('location')!r}")
    # The browser stub runs beside the program: its last call is awaited.
    last = "call [https://example.org/last]"
    until(lambda: last in browser_calls(log), "the browser stub recorded no call for the last link",
          30)
    recorded = sorted(browser_calls(log))
    want = sorted(["call [https://example.org/docs?x=1&y=2]", last])
    if recorded != want:
        fail(f"xdg-open calls: got {recorded!r}, want {want!r}")
    print("PASS")


if __name__ == "__main__":
    main()
