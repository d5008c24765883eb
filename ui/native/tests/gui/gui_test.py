"""Starts the real desktop program and drives its main window's page through
the test hook: the page loads, commands round-trip through the bridge, closing
the main window only hides it, and a second launch hands over to the running
instance and exits 0.

Usage: gui_test.py PROGRAM HOOK_SCRIPT (under dbus-run-session and xvfb-run).
"""

import json
import os
import subprocess
import sys
import tempfile
import threading
import time

# How long the program may take to start and run its hook on a busy machine.
START_TIMEOUT = 180


def fail(message):
    print(f"FAIL: {message}", file=sys.stderr)
    sys.exit(1)


def read_lines(proc, lines):
    for line in proc.stdout:
        print(f"app: {line}", end="")
        lines.append(line.rstrip("\n"))


def wait_for(lines, prefix, proc, timeout):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        for line in lines:
            if line.startswith(prefix):
                return line[len(prefix):]
        if proc.poll() is not None:
            fail(f"the program ended with {proc.returncode} before printing {prefix!r}")
        time.sleep(0.1)
    fail(f"no {prefix!r} line within {timeout} s")


def until(test, what, timeout=START_TIMEOUT):
    """Waits for `test` to hold and returns its value; fails after `timeout` seconds."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = test()
        if value:
            return value
        time.sleep(0.05)
    fail(f"{what} within {timeout} s")


def main():
    program, hook = sys.argv[1], sys.argv[2]
    home = tempfile.mkdtemp(prefix="wenvara-gui-")
    env = dict(os.environ, HOME=home, TOVRIK_SOCKET=os.path.join(home, "no-daemon.sock"))
    env.pop("WENVARA_BACKGROUND", None)
    # An installed vault: the main window stays on its layout instead of
    # jumping to the first-run wizard while the hook reads the page.
    tool = os.path.join(home, ".tovrik")
    os.makedirs(tool, exist_ok=True)
    with open(os.path.join(tool, "install.json"), "w") as f:
        f.write("{}")

    first = subprocess.Popen([program], env=dict(env, WENVARA_TEST_HOOK_SCRIPT=hook,
                                                 WENVARA_TEST_HOOK_CLOSE_MAIN="1"),
                             stdout=subprocess.PIPE, text=True)
    lines = []
    threading.Thread(target=read_lines, args=(first, lines), daemon=True).start()
    try:
        loaded = wait_for(lines, "test-hook-loaded: ", first, START_TIMEOUT)
        if loaded != "wenvara://localhost/index.html":
            fail(f"main window loaded {loaded!r}")
        errors = [line for line in lines if line.startswith("test-hook-error: ")]
        result = json.loads(wait_for(lines, "test-hook: ", first, START_TIMEOUT))
        check_page(result)

        # Closing the main window hides it; the program keeps running.
        closed = wait_for(lines, "test-hook-closed: ", first, START_TIMEOUT)
        if closed != "visible=0":
            fail(f"after closing, the main window is {closed!r}")
        time.sleep(1)
        if first.poll() is not None:
            fail(f"closing the main window ended the program ({first.returncode})")

        # A second launch hands over to the running instance and ends with 0.
        second = subprocess.run([program, "--launch-onboarding"], env=env, timeout=60)
        if second.returncode != 0:
            fail(f"second launch exited {second.returncode}")
        time.sleep(1)
        if first.poll() is not None:
            fail(f"the first instance ended ({first.returncode}) after the second launch")
        if errors:
            fail(f"hook errors: {errors}")
    finally:
        if first.poll() is None:
            first.terminate()
            first.wait(timeout=30)
    check_background_start(program, env, home)
    print("PASS")


def check_background_start(program, env, home):
    """WENVARA_BACKGROUND, even empty, starts with the main window hidden once
    the vault exists (no onboarding needed)."""
    tool = os.path.join(home, ".tovrik")
    os.makedirs(tool, exist_ok=True)
    for name in ("vault.tovrik", "install.json"):
        with open(os.path.join(tool, name), "w") as f:
            f.write("{}")
    hook = os.path.join(home, "visibility.js")
    with open(hook, "w") as f:
        f.write("return document.visibilityState;")
    proc = subprocess.Popen([program], stdout=subprocess.PIPE, text=True,
                            env=dict(env, WENVARA_BACKGROUND="", WENVARA_TEST_HOOK_SCRIPT=hook))
    lines = []
    threading.Thread(target=read_lines, args=(proc, lines), daemon=True).start()
    try:
        visibility = wait_for(lines, "test-hook: ", proc, START_TIMEOUT)
        if visibility != "hidden":
            fail(f"background start: the main window's page is {visibility!r}")
    finally:
        if proc.poll() is None:
            proc.terminate()
            proc.wait(timeout=30)


def check_page(result):
    expected = {
        "version": {"value": "1.8.0"},
        # Nothing else holds a chord on the private display: the first one registers.
        "chord": {"value": "CmdOrCtrl+Shift+Space"},
        "quickAccess": [{"value": None}] * 3,
        "blurHide": {"value": None},
        "unknown": {"error": "Command x not found"},
        "granted": {"error": "Command plugin:path|basename not found"},
        "notGranted": {"error": "Command plugin:dialog|message not allowed by ACL"},
        "openSecret": {"value": None},
        "opened": ["db/password"],
        "shownVersion": "1.8.0",
        "title": "Wenvara",
        "newWindow": True,
        "location": "wenvara://localhost/index.html",
        "violations": [],
        "handlerInPageWorld": "undefined",
    }
    for key, want in expected.items():
        if result.get(key) != want:
            fail(f"{key}: got {result.get(key)!r}, want {want!r}")
    bad = result["badArgument"].get("error")
    if not isinstance(bad, str) or "name" not in bad:
        fail(f"open_secret_in_main without a name: {result['badArgument']!r}")
    down = result["daemonDown"].get("error")
    if not isinstance(down, dict) or down.get("kind") != "not_reachable":
        fail(f"vault_lock without a daemon should reject with an error object: {down!r}")
    policy = result["policy"] or ""
    if not policy.startswith("default-src 'self'") or policy.count("'sha256-") != 2:
        fail(f"page policy header: {policy!r}")


if __name__ == "__main__":
    main()
