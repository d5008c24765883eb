"""Sends the real desktop program the requests to end that the desktop and the
terminal send (SIGTERM, SIGINT, SIGHUP) while a tool run the page started
never ends. Each takes the way of the tray's Quit: the program exits 0 and
no process of the run's group remains. A second request on that way out ends
the program at once, by the signal: the stand-in tool sends it when the
program ends its run, so it always comes while the program is still leaving.

Usage: end_signals_test.py PROGRAM (under dbus-run-session and xvfb-run).
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

from gui_test import START_TIMEOUT, fail, read_lines, wait_for

# The page starts a tool run (the health check's doctor) and does not wait for it.
HOOK = 'window.__WENVARA__.invoke("run_doctor"); return "started";'

# Never ends: a child of its own in its group, then waits for it.
ENDLESS = """#!/bin/sh
/bin/sleep 600 &
echo $$ >> '{leaders}'
wait
"""

# The same, but when the program ends the run it asks the program to end again.
ASKS_AGAIN = """#!/bin/sh
trap 'kill -s TERM $PPID' TERM
/bin/sleep 600 &
echo $$ >> '{leaders}'
wait
"""


def running_members(pgid):
    """The processes of group `pgid` that still run (zombies are over)."""
    members = []
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            with open(f"/proc/{name}/stat") as f:
                stat = f.read()
        except OSError:
            continue  # ended meanwhile
        # "pid (comm) state ppid pgrp ..."; comm may hold anything, up to the last ')'.
        fields = stat[stat.rfind(")") + 2:].split()
        if int(fields[2]) == pgid and fields[0] != "Z":
            members.append(int(name))
    return members


def leader_of(leaders, proc):
    deadline = time.monotonic() + START_TIMEOUT
    while time.monotonic() < deadline:
        if os.path.exists(leaders):
            with open(leaders) as f:
                text = f.read()
            if text.endswith("\n"):  # the whole line, not only the file
                return int(text)
        if proc.poll() is not None:
            fail(f"the program ended with {proc.returncode} before the tool started")
        time.sleep(0.05)
    fail("the tool run did not start")


def run_case(program, home, tool_script, signo, want_code):
    """Starts the program with a tool run in progress, sends it `signo` once the
    tool runs, and checks that it ended with `want_code`."""
    tool_dir = os.path.join(home, "bin")
    leaders = os.path.join(home, "leaders")
    if os.path.exists(leaders):
        os.remove(leaders)
    tool = os.path.join(tool_dir, "tovrik")
    with open(tool, "w") as f:
        f.write(tool_script.format(leaders=leaders))
    os.chmod(tool, 0o755)
    hook = os.path.join(home, "hook.js")
    with open(hook, "w") as f:
        f.write(HOOK)
    env = dict(os.environ, HOME=home, TOVRIK_SOCKET=os.path.join(home, "no-daemon.sock"),
               PATH=tool_dir + os.pathsep + os.environ["PATH"], WENVARA_TEST_HOOK_SCRIPT=hook)
    for name in ("WENVARA_BACKGROUND", "LOCALAPPDATA", "ProgramFiles"):
        env.pop(name, None)

    proc = subprocess.Popen([program], env=env, stdout=subprocess.PIPE, text=True)
    lines = []
    threading.Thread(target=read_lines, args=(proc, lines), daemon=True).start()
    leader = None
    try:
        if wait_for(lines, "test-hook: ", proc, START_TIMEOUT) != "started":
            fail("the page did not start the tool run")
        leader = leader_of(leaders, proc)
        name = signal.Signals(signo).name
        proc.send_signal(signo)
        try:
            code = proc.wait(timeout=30)
        except subprocess.TimeoutExpired:
            fail(f"{name} did not end the program")
        if code != want_code:
            fail(f"after {name} the program ended with {code}, "
                 f"want {want_code}")
        if want_code == 0:
            left = []
            for _ in range(100):
                left = running_members(leader)
                if not left:
                    break
                time.sleep(0.05)
            if left:
                fail(f"after {name} the run's group still has {left}")
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait(timeout=30)
        if leader is not None:
            try:
                os.killpg(leader, signal.SIGKILL)  # whatever a failure left
            except ProcessLookupError:
                pass


def main():
    program = sys.argv[1]
    # The program gets the default action for each, as from a desktop
    # session, even where this test was started with some ignored.
    for signo in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(signo, signal.SIG_DFL)
    home = tempfile.mkdtemp(prefix="wenvara-gui-signals-")
    try:
        # An installed vault: the main window stays on its layout.
        os.makedirs(os.path.join(home, ".tovrik"))
        os.makedirs(os.path.join(home, "bin"))
        with open(os.path.join(home, ".tovrik", "install.json"), "w") as f:
            f.write("{}")
        for signo in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            run_case(program, home, ENDLESS, signo, 0)
        run_case(program, home, ASKS_AGAIN, signal.SIGTERM, -signal.SIGTERM)
    finally:
        shutil.rmtree(home, ignore_errors=True)
    print("PASS")


if __name__ == "__main__":
    main()
