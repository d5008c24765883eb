"""Starts the real desktop program as launchers start it and ends it every
way it can end, and checks what a launcher and a user see.

- Standard input, output and error each closed, /dev/null or a pipe, then
  one SIGTERM, SIGINT or SIGHUP: the program exits 0, no process of it (the
  stderr relay, the web engine's helpers, a tool run's group) remains, and
  the settings' stray temporaries are gone since its start. While it runs,
  pidof, pgrep -x and killall find the program by its name, and not the
  relay.
- Ended early (no display, a display that is not there, a line and then
  _exit, abort, the terminate handler or a GLib fatal error) with standard
  error a pipe or a terminal whose session the program leads, which its end
  hangs up: the last message reaches the reader.
- Started with SIGCHLD ignored and the requests to end blocked: a tool run
  answers, and a never-ending one's group is gone after SIGTERM.
- The X server going away under it, standard error a pipe or a terminal
  whose session it leads: the line that says the display went away reaches
  the reader, and the tool run's group is gone.

Usage: start_exit_test.py PROGRAM [CASE...] (under dbus-run-session and
xvfb-run); a CASE is a word of the names of the cases to run, all by default.
WENVARA_START_EXIT_REPEAT runs each case that many times in a row.
"""

import ctypes
import fcntl
import os
import pty
import re
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import termios
import threading
import time

from end_signals_test import (CHILD_IGNORES_TERM, END_TIMEOUT, ENDLESS, HOOK, prepare_home,
                              processes, recorded_runs, run_started, running_members, until)
from gui_test import fail

PR_SET_CHILD_SUBREAPER = 36
# How long what the program leaves (the relay, the web engine's helpers) may
# take to end after it.
LEFT_TIMEOUT = 20
# A settings temporary a save cut short left, old enough to be stray.
STRAY = "config.json.tmp.abcdefghij01"

# The first run answers at once; every later one never ends, and its child
# ignores SIGTERM.
ANSWERS_THEN_ENDLESS = """#!/bin/sh
if [ ! -e '{runs}.answered' ]; then : > '{runs}.answered'; echo '[]'; exit 0; fi
""" + CHILD_IGNORES_TERM.split("\n", 1)[1]

ANSWER_HOOK = """const bridge = window.__WENVARA__;
let first;
try {
  first = JSON.stringify(await bridge.invoke("run_doctor"));
} catch (e) {
  first = "error " + JSON.stringify(e);
}
bridge.invoke("run_doctor");
return first;
"""


class Collected:
    """Everything read from `fd` until its end, on a thread of its own."""

    def __init__(self, fd):
        self.fd = fd
        self.data = b""
        self.thread = threading.Thread(target=self._read, daemon=True)
        self.thread.start()

    def _read(self):
        while True:
            try:
                chunk = os.read(self.fd, 65536)
            except OSError:
                break  # a terminal whose every writer closed
            if not chunk:
                break
            self.data += chunk
        os.close(self.fd)

    def ended(self, timeout):
        self.thread.join(timeout)
        return not self.thread.is_alive()

    def text(self):
        return self.data.decode(errors="replace").replace("\r", "")


def live_children():
    """Our children that still run; zombies among them are reaped."""
    found = []
    for pid, _, fields in processes():
        if int(fields[1]) != os.getpid():
            continue
        if fields[0] == "Z":
            try:
                os.waitpid(pid, os.WNOHANG)
            except ChildProcessError:
                pass
        else:
            found.append(pid)
    return found


def children_of(parent):
    """The pid and name of each process whose parent is `parent`."""
    return {pid: name for pid, name, fields in processes() if int(fields[1]) == parent}


def found_by_name(name):
    """The pids pidof, pgrep -x and killall find by `name`, for each tool."""
    def pids(command, pattern=r"\d+"):
        done = subprocess.run(command, capture_output=True, text=True, timeout=30)
        return {int(p) for p in re.findall(pattern, done.stdout + done.stderr)}
    return {
        "pidof": pids(["pidof", name]),
        "pgrep -x": pids(["pgrep", "-x", name]),
        # Signal 0 only asks whether each could be signalled.
        "killall": pids(["killall", "-v", "-s", "0", name], rf"{re.escape(name)}\((\d+)\)"),
    }


def named_alone(name, program, pid):
    """The program is found by its name, and its relay is not."""
    relays = [child for child, comm in children_of(pid).items() if comm == "wenvara-stderr"]
    if not relays:
        fail(f"{name}: no standard error relay among the program's children: {children_of(pid)}")
    for tool, found in found_by_name(os.path.basename(program)).items():
        if pid not in found or set(relays) & found:
            fail(f"{name}: {tool} found {sorted(found)}; the program is {pid}, its relay {relays}")


def nothing_left(name):
    if not until(lambda: not live_children(), LEFT_TIMEOUT):
        described = []
        for pid in live_children():
            try:
                with open(f"/proc/{pid}/comm") as f:
                    described.append(f"{pid} {f.read().strip()}")
            except OSError:
                pass
        fail(f"{name}: still running {LEFT_TIMEOUT} s after the program ended: {described}")


def place_stray(home):
    stray = os.path.join(home, ".tovrik", STRAY)
    with open(stray, "w") as f:
        f.write('{"idle_lock_secs":1')
    old = time.time() - 600
    os.utime(stray, (old, old))
    return stray


def start_and_end(program, home, name, fds, signo, inherited=False):
    """Starts the program with descriptors 0-2 as `fds` says ("closed",
    "null" or "pipe" each), lets a tool run start, and sends `signo`."""
    tool_script = ANSWERS_THEN_ENDLESS if inherited else ENDLESS
    env, runs = prepare_home(home, tool_script, ANSWER_HOOK if inherited else HOOK)
    stray = place_stray(home)
    streams = []
    collected = []
    for fd, kind in enumerate(fds):
        if kind == "pipe":
            read_end, write_end = os.pipe()
            collected.append(Collected(read_end))
            streams.append(write_end)
        else:
            streams.append(subprocess.DEVNULL)
    closed = [fd for fd, kind in enumerate(fds) if kind == "closed"]

    def prepare():
        for fd in closed:
            os.close(fd)
        if inherited:
            # As some launchers leave it.
            signal.signal(signal.SIGCHLD, signal.SIG_IGN)
            signal.pthread_sigmask(signal.SIG_BLOCK, {signal.SIGTERM, signal.SIGINT,
                                                      signal.SIGHUP, signal.SIGCHLD})

    proc = subprocess.Popen([program], env=env, stdin=streams[0], stdout=streams[1],
                            stderr=streams[2], preexec_fn=prepare)
    for stream in streams:
        if stream is not subprocess.DEVNULL:
            os.close(stream)
    try:
        pgid, _ = run_started(runs, Started(proc))
        if inherited:
            # The first run answered before the never-ending one started.
            if not until(lambda: "test-hook:" in collected[0].text(), 30):
                fail(f"{name}: the hook gave no answer: {collected[0].text()!r}")
            answer = [line for line in collected[0].text().split("\n")
                      if line.startswith("test-hook:")][0]
            if answer != "test-hook: []":
                fail(f"{name}: the tool run answered {answer!r}")
        if os.path.exists(stray):
            fail(f"{name}: the stray settings temporary is still there after the start")
        if fds[2] == "pipe":
            named_alone(name, program, proc.pid)
        os.kill(proc.pid, signo)
        try:
            code = proc.wait(timeout=END_TIMEOUT)
        except subprocess.TimeoutExpired:
            fail(f"{name}: the program did not end within {END_TIMEOUT} s")
        if code != 0:
            fail(f"{name}: the program ended with {code}, want 0")
        if not until(lambda: not running_members(pgid), 10):
            fail(f"{name}: the tool run's group still runs: {running_members(pgid)}")
        nothing_left(name)
        for reader in collected:
            if not reader.ended(10):
                fail(f"{name}: a pipe of the program was still held after it ended")
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
        for leader, _ in recorded_runs(runs):
            try:
                os.killpg(leader, signal.SIGKILL)
            except ProcessLookupError:
                pass
    print(f"ok: {name}")


class Started:
    """What run_started needs of a started program."""

    def __init__(self, proc):
        self.proc = proc

    def alive(self):
        return self.proc.poll() is None

    def how_ended(self):
        return f"with {self.proc.returncode}"


def lead_terminal():
    """In the program's child: it leads a session whose terminal is its
    standard error, as under `script -qec` or `ssh -t`."""
    resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
    fcntl.ioctl(2, termios.TIOCSCTTY, 0)


def start_reading(program, env, reader):
    """Starts the program with standard error `reader` ("pipe" or "terminal"
    the program leads) and no core dumps; returns it and what it writes there."""
    if reader == "pipe":
        read_end, write_end = os.pipe()
    else:
        read_end, write_end = pty.openpty()
    got = Collected(read_end)
    proc = subprocess.Popen([program], env=env, stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=write_end,
                            start_new_session=reader == "terminal", preexec_fn=lead_terminal
                            if reader == "terminal" else
                            lambda: resource.setrlimit(resource.RLIMIT_CORE, (0, 0)))
    os.close(write_end)
    return proc, got


def ended_early(program, home, name, env_change, reader, message):
    """Starts the program to end early, standard error `reader` ("pipe" or
    "terminal" the program leads), and looks for `message` there."""
    env, _ = prepare_home(home, ENDLESS, HOOK)
    env.update({k: v for k, v in env_change.items() if v is not None})
    for k, v in env_change.items():
        if v is None:
            env.pop(k, None)
    proc, got = start_reading(program, env, reader)
    try:
        code = proc.wait(timeout=END_TIMEOUT)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
        fail(f"{name}: the program did not end")
    if code == 0:
        fail(f"{name}: the program ended with 0")
    if not got.ended(LEFT_TIMEOUT):
        fail(f"{name}: standard error was still held {LEFT_TIMEOUT} s after the end")
    if message not in got.text():
        fail(f"{name}: the message {message!r} did not arrive: {got.text()!r}")
    nothing_left(name)


class XServer:
    """An X server of the test's own, which it can kill under the program."""

    def __init__(self):
        read_end, write_end = os.pipe()
        self.proc = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-nolisten", "tcp",
                                      "-screen", "0", "1024x768x24"], pass_fds=[write_end],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(read_end, 16)
            if not chunk:
                break
            number += chunk
        os.close(read_end)
        if not number.strip():
            self.proc.kill()
            self.proc.wait()
            fail("the test's X server did not start")
        self.display = ":" + number.decode().strip()

    def kill(self):
        if self.proc.poll() is None:
            self.proc.kill()
        self.proc.wait()


def display_goes_away(program, home, name, reader):
    """Kills the X server under the program while a tool run is in progress,
    standard error `reader` ("pipe" or "terminal" the program leads)."""
    env, runs = prepare_home(home, ENDLESS, HOOK)
    server = XServer()
    env["DISPLAY"] = server.display
    env.pop("WAYLAND_DISPLAY", None)
    proc, got = start_reading(program, env, reader)
    try:
        pgid, _ = run_started(runs, Started(proc))
        server.kill()
        try:
            code = proc.wait(timeout=END_TIMEOUT)
        except subprocess.TimeoutExpired:
            fail(f"{name}: the program did not end")
        if code != 1:
            fail(f"{name}: the program ended with {code}, want 1")
        if not got.ended(LEFT_TIMEOUT):
            fail(f"{name}: standard error was still held {LEFT_TIMEOUT} s after the end")
        said = ("lost its connection to the display", "Fatal IO error")
        if not any(words in got.text() for words in said):
            fail(f"{name}: no line said the display went away: {got.text()!r}")
        if not until(lambda: not running_members(pgid), 10):
            fail(f"{name}: the tool run's group still runs: {running_members(pgid)}")
        nothing_left(name)
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
        server.kill()
        for leader, _ in recorded_runs(runs):
            try:
                os.killpg(leader, signal.SIGKILL)
            except ProcessLookupError:
                pass
    print(f"ok: {name}")


def main():
    program = sys.argv[1]
    only = sys.argv[2:]
    chosen = lambda name: not only or any(word in name for word in only)
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)
    for signo in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(signo, signal.SIG_DFL)
    repeat = int(os.environ.get("WENVARA_START_EXIT_REPEAT", "1"))
    home = tempfile.mkdtemp(prefix="wenvara-gui-start-")
    term, intr, hup = signal.SIGTERM, signal.SIGINT, signal.SIGHUP
    starts = [
        ("all closed", ("closed", "closed", "closed")),
        ("standard error closed", ("null", "pipe", "closed")),
        ("standard input closed", ("closed", "null", "pipe")),
        ("all /dev/null", ("null", "null", "null")),
        ("all pipes", ("pipe", "pipe", "pipe")),
    ]
    early = [
        ("no display", {"DISPLAY": None, "WAYLAND_DISPLAY": None}, "cannot open display"),
        ("a display that is not there", {"DISPLAY": ":97531", "WAYLAND_DISPLAY": None},
         "cannot open display"),
        ("_exit after a line", {"WENVARA_TEST_HOOK_EXIT": "_exit"},
         "wenvara test hook: ended by _exit"),
        ("abort after a message", {"WENVARA_TEST_HOOK_EXIT": "abort"},
         "wenvara test hook: ended by abort"),
        ("the terminate handler", {"WENVARA_TEST_HOOK_EXIT": "terminate"},
         "ended by the terminate handler"),
        ("a GLib fatal error", {"WENVARA_TEST_HOOK_EXIT": "g_error"},
         "ended by a GLib fatal error"),
    ]
    try:
        os.makedirs(os.path.join(home, ".tovrik"))
        os.makedirs(os.path.join(home, "bin"))
        for _ in range(repeat):
            for name, fds in starts:
                for signo in (term, intr, hup):
                    full = f"{name}, {signal.Signals(signo).name}"
                    if chosen(full):
                        start_and_end(program, home, full, fds, signo)
            inherited = "SIGCHLD ignored and end signals blocked, SIGTERM"
            if chosen(inherited):
                start_and_end(program, home, inherited, ("null", "pipe", "pipe"), term,
                              inherited=True)
            for reader in ("pipe", "terminal"):
                full = f"the X server goes away, standard error a {reader}"
                if chosen(full):
                    display_goes_away(program, home, full, reader)
        # Early ends are quick: many rounds by default.
        for _ in range(repeat * 5):
            for name, change, message in early:
                for reader in ("pipe", "terminal"):
                    full = f"{name} into a {reader}"
                    if chosen(full):
                        ended_early(program, home, full, change, reader, message)
        print("ok: early ends")
    finally:
        shutil.rmtree(home, ignore_errors=True)
    print("PASS")


if __name__ == "__main__":
    main()
