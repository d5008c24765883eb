"""Ends the real desktop program while a tool run the page started never ends,
in every way a desktop or a terminal ends it, and checks that no process of
the run's group remains and that the program ended promptly.

One request to end (SIGTERM, SIGINT, SIGHUP) takes the way of the tray's
Quit: the program exits 0, and a run's group gets SIGKILL after the grace
even when the tool itself ended on SIGTERM and left a child that ignores it. Requests that come together (a closing terminal
sends two hang-ups at once; a session stop sends SIGTERM then SIGHUP), or one
that comes while Quit's way out waits for a tool that ignores SIGTERM, may
end the program at once, but never before the run's group is ended. A log
line to a standard error nobody reads never ends the program, nor holds it
up, even in a copy of the program without its standard error helper. A
fault or an abort (SIGSEGV, SIGABRT), Ctrl+\ (SIGQUIT) or SIGALRM ends it
by that signal, the run's group first; SIGKILL ends it at once, and the
run's group goes with it all the same.

Usage: end_signals_test.py PROGRAM (under dbus-run-session and xvfb-run).
"""

import os
import pty
import resource
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

from gui_test import START_TIMEOUT, fail

# How long the program may take to end once asked: a correctness bound, far
# above the second or so it takes.
END_TIMEOUT = 30

# The page starts a tool run (the health check's doctor) and does not wait for it.
HOOK = 'window.__WENVARA__.invoke("run_doctor"); return "started";'

# The same, then the tray's Quit, once the harness removes the install marker
# (the page sees it through should_launch_onboarding) after the tool started.
QUIT_HOOK = """const bridge = window.__WENVARA__;
bridge.invoke("run_doctor");
while (!(await bridge.invoke("should_launch_onboarding"))) {
  await new Promise((r) => setTimeout(r, 50));
}
bridge.invoke("quit_app");
return "quitting";
"""

# Many runs at once: the pool runs some, the rest wait for a thread.
MANY_RUNS = 80
MANY_HOOK = f"""for (let i = 0; i < {MANY_RUNS}; i++) window.__WENVARA__.invoke("run_doctor");
return "started";"""
# How many of them run at once: the blocking pool's threads.
POOL_THREADS = 8

# Never ends: a child of its own in its group, then waits for it. It records
# its pid (the group's id) and its parent's (the program's).
ENDLESS = """#!/bin/sh
/bin/sleep 600 &
echo $$ $PPID >> '{runs}'
wait
"""

# Ends on SIGTERM, but its child, in its group, ignores it.
CHILD_IGNORES_TERM = """#!/bin/sh
(trap '' TERM; exec /bin/sleep 600) &
echo $$ $PPID >> '{runs}'
wait
"""

# Ignores SIGTERM, as does its child; when the program ends the run it asks
# the program to end again, so the request comes while the program waits
# out the grace before SIGKILL.
ASKS_AGAIN = """#!/bin/sh
trap '' TERM
/bin/sleep 600 &
trap 'kill -s HUP $PPID' TERM
echo $$ $PPID >> '{runs}'
while :; do wait; done
"""


def process_state(pid):
    """The state letter of `pid`, or None once it is gone."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            stat = f.read()
    except OSError:
        return None
    return stat[stat.rfind(")") + 2:].split()[0]


def processes():
    """(pid, name, fields after the name) of every process, from its stat:
    "pid (comm) state ppid pgrp ..."; comm may hold anything, up to the last ')'."""
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            with open(f"/proc/{name}/stat") as f:
                stat = f.read()
        except OSError:
            continue  # ended meanwhile
        comm_end = stat.rfind(")")
        yield int(name), stat[stat.find("(") + 1:comm_end], stat[comm_end + 2:].split()


def running_members(pgid):
    """The processes of group `pgid` that still run (zombies are over)."""
    return [pid for pid, _, fields in processes() if int(fields[2]) == pgid and fields[0] != "Z"]


def until(test, timeout):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if test():
            return True
        time.sleep(0.05)
    return test()


def recorded_runs(runs):
    """The (group id, program pid) of every run the tools recorded, whole lines only."""
    if not os.path.exists(runs):
        return []
    with open(runs) as f:
        lines = f.read().split("\n")[:-1]
    return [tuple(int(n) for n in line.split()) for line in lines]


def run_started(runs, started, count=1):
    """The first tool run's group id and the program's pid, once `count` runs started."""
    deadline = time.monotonic() + START_TIMEOUT
    while time.monotonic() < deadline:
        recorded = recorded_runs(runs)
        if len(recorded) >= count:
            return recorded[0]
        if not started.alive():
            fail(f"the program ended ({started.how_ended()}) before the tool started")
        time.sleep(0.05)
    fail(f"{count} tool runs did not start")


class Piped:
    """The program started with its output to pipes; stderr is nobody's when
    `stderr_unread`."""

    def __init__(self, program, env, stderr_unread=False, stderr_full=False):
        stderr = None
        self.held = None  # a read end kept open and never read
        if stderr_unread or stderr_full:
            read_end, stderr = os.pipe()
            if stderr_full:
                self.held = read_end
                fill(stderr)
            else:
                os.close(read_end)
        # Those that end by a fault leave no core dump behind.
        self.proc = subprocess.Popen(
            [program], env=env, stdout=subprocess.DEVNULL, stderr=stderr,
            preexec_fn=lambda: resource.setrlimit(resource.RLIMIT_CORE, (0, 0)))
        if stderr is not None:
            os.close(stderr)
        self.pid = self.proc.pid

    def alive(self):
        return self.proc.poll() is None

    def how_ended(self):
        return f"with {self.proc.returncode}"

    def wait_ended(self):
        try:
            return self.proc.wait(timeout=END_TIMEOUT)
        except subprocess.TimeoutExpired:
            return None

    def close(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait(timeout=30)
        if self.held is not None:
            os.close(self.held)
            self.held = None


def fill(write_end):
    """Fills the pipe, then gives the write end back its blocking mode, as a
    launcher that stopped reading leaves it."""
    os.set_blocking(write_end, False)
    try:
        while True:
            os.write(write_end, b"x" * 65536)
    except BlockingIOError:
        pass
    os.set_blocking(write_end, True)


def without_helper(program, home):
    """A copy of the program with no standard error helper beside it, as a
    packaging mistake leaves it."""
    alone = os.path.join(home, "alone")
    os.makedirs(alone, exist_ok=True)
    copy = os.path.join(alone, os.path.basename(program))
    if not os.path.exists(copy):
        shutil.copy2(program, copy)
    return copy


def tray_answers(started):
    """The tray item answers on the session bus within a few seconds."""
    item = f"org.kde.StatusNotifierItem-{started.pid}-1"
    try:
        answer = subprocess.run(
            ["gdbus", "call", "--session", "--timeout", "5", "--dest", item, "--object-path",
             "/StatusNotifierItem", "--method", "org.freedesktop.DBus.Properties.Get",
             "org.kde.StatusNotifierItem", "Status"],
            capture_output=True, text=True, timeout=20)
    except subprocess.TimeoutExpired:
        fail("the tray item did not answer")
    if answer.returncode != 0:
        fail(f"the tray item did not answer: {answer.stderr.strip()}")


class InTerminal:
    """The program started by an interactive bash in a pseudo-terminal, as
    the foreground job; `hang_up` closes the terminal."""

    def __init__(self, program, env):
        self.bash, self.master = pty.fork()
        if self.bash == 0:
            try:
                os.execvpe("bash", ["bash", "--norc", "--noprofile", "-i"],
                           dict(env, HISTFILE="/dev/null"))
            finally:
                os._exit(127)
        self.pid = None  # the program's, once its tool run reports it
        self.stop = threading.Event()
        # Read all the terminal shows, so that no write of the program blocks.
        self.reader = threading.Thread(target=self._drain, daemon=True)
        self.reader.start()
        os.write(self.master, f"'{program}'\n".encode())

    def _drain(self):
        while not self.stop.is_set():
            ready, _, _ = select.select([self.master], [], [], 0.1)
            if not ready:
                continue
            try:
                if not os.read(self.master, 65536):
                    return
            except OSError:
                return  # the shell ended: the terminal hung up

    def alive(self):
        return process_state(self.pid if self.pid is not None else self.bash) not in (None, "Z")

    def how_ended(self):
        return "in the terminal"

    def hang_up(self):
        # A read in progress would keep the master open past its close.
        self.stop.set()
        self.reader.join()
        os.close(self.master)
        self.master = None

    def wait_ended(self):
        return 0 if until(lambda: not self.alive(), END_TIMEOUT) else None

    def close(self):
        if self.master is not None:
            self.hang_up()
        for pid in (self.pid, self.bash):
            if pid is not None and process_state(pid) not in (None, "Z"):
                try:
                    os.kill(pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
        try:
            os.waitpid(self.bash, 0)
        except ChildProcessError:
            pass


def send(*signos):
    """Sends the signals one right after another."""
    def end(started):
        for signo in signos:
            os.kill(started.pid, signo)
    return end


def hang_up(started):
    started.hang_up()


def let_the_page_quit(home):
    def end(started):
        os.remove(os.path.join(home, ".tovrik", "install.json"))
    return end


def prepare_home(home, tool_script, hook):
    """Writes the stand-in tool and the hook into `home` and gives the
    program's environment and the file the tool runs record themselves in."""
    tool_dir = os.path.join(home, "bin")
    runs = os.path.join(home, "runs")
    for leftover in (runs, runs + ".answered"):
        if os.path.exists(leftover):
            os.remove(leftover)
    with open(os.path.join(home, ".tovrik", "install.json"), "w") as f:
        f.write("{}")  # an installed vault: the main window stays on its layout
    tool = os.path.join(tool_dir, "tovrik")
    with open(tool, "w") as f:
        f.write(tool_script.format(runs=runs))
    os.chmod(tool, 0o755)
    hook_file = os.path.join(home, "hook.js")
    with open(hook_file, "w") as f:
        f.write(hook)
    env = dict(os.environ, HOME=home, TOVRIK_SOCKET=os.path.join(home, "no-daemon.sock"),
               PATH=tool_dir + os.pathsep + os.environ["PATH"],
               WENVARA_TEST_HOOK_SCRIPT=hook_file)
    for variable in ("WENVARA_BACKGROUND", "LOCALAPPDATA", "ProgramFiles", "TOVRIK_VAULT_DIR",
                     "TOVRIK_VAULT_PATH", "WENVARA_TEST_HOOK_EXIT"):
        env.pop(variable, None)
    return env, runs


def run_case(program, home, case):
    name, start, tool_script, hook, end, want_codes = case[:6]
    check = case[6] if len(case) > 6 else None
    many = hook is MANY_HOOK
    env, runs = prepare_home(home, tool_script, hook)

    started = start(program, env)
    try:
        _, started.pid = run_started(runs, started, POOL_THREADS if many else 1)
        if check is not None:
            check(started)
        end(started)
        code = started.wait_ended()
        if code is None:
            fail(f"{name}: the program did not end within {END_TIMEOUT} s")
        if code not in want_codes:
            fail(f"{name}: the program ended with {code}, want one of {want_codes}")
        left = lambda: [(g, running_members(g)) for g, _ in recorded_runs(runs)
                        if running_members(g)]
        if not until(lambda: not left(), 10):
            fail(f"{name}: groups still running: {left()}")
        # A run started as the program went would show here a moment later.
        before = len(recorded_runs(runs))
        time.sleep(1)
        after = len(recorded_runs(runs))
        if after != before or left():
            fail(f"{name}: {after - before} runs started after the end; running: {left()}")
    finally:
        started.close()
        for leader, _ in recorded_runs(runs):
            try:
                os.killpg(leader, signal.SIGKILL)  # whatever a failure left
            except ProcessLookupError:
                pass
    print(f"ok: {name} ({len(recorded_runs(runs))} runs)")


def cases(home):
    piped = Piped
    unread = lambda program, env: Piped(program, env, stderr_unread=True)
    full = lambda program, env: Piped(program, env, stderr_full=True)
    full_alone = lambda program, env: Piped(without_helper(program, home), env, stderr_full=True)
    term, intr, hup = signal.SIGTERM, signal.SIGINT, signal.SIGHUP
    # (what, start, tool, hook, how it is ended, the exit codes allowed);
    # the terminal's bash reports no exit code, 0 stands for ended.
    return [
        ("SIGTERM", piped, ENDLESS, HOOK, send(term), {0}),
        ("SIGINT", piped, ENDLESS, HOOK, send(intr), {0}),
        ("SIGHUP", piped, ENDLESS, HOOK, send(hup), {0}),
        ("the terminal closes", InTerminal, ENDLESS, HOOK, hang_up, {0}),
        # Two at once may end it by either, or reach it as one and take Quit.
        ("SIGTERM then SIGHUP at once", piped, ENDLESS, HOOK, send(term, hup), {0, -term, -hup}),
        ("SIGHUP while the way out waits on a tool that ignores SIGTERM", piped, ASKS_AGAIN,
         HOOK, send(term), {-hup}),
        ("SIGHUP while the tray's Quit waits on a tool that ignores SIGTERM", piped,
         ASKS_AGAIN, QUIT_HOOK, let_the_page_quit(home), {-hup}),
        ("SIGTERM with standard error unread", unread, ENDLESS, HOOK, send(term), {0}),
        ("SIGSEGV", piped, ENDLESS, HOOK, send(signal.SIGSEGV), {-signal.SIGSEGV}),
        ("SIGABRT", piped, ENDLESS, HOOK, send(signal.SIGABRT), {-signal.SIGABRT}),
        ("SIGQUIT", piped, ENDLESS, HOOK, send(signal.SIGQUIT), {-signal.SIGQUIT}),
        ("SIGALRM", piped, ENDLESS, HOOK, send(signal.SIGALRM), {-signal.SIGALRM}),
        ("SIGKILL", piped, ENDLESS, HOOK, send(signal.SIGKILL), {-signal.SIGKILL}),
        # The tool ends on SIGTERM; its child, which ignores it, gets SIGKILL.
        ("SIGTERM, the tool's child ignores it", piped, CHILD_IGNORES_TERM, HOOK, send(term),
         {0}),
        ("the tray's Quit, the tool's child ignores SIGTERM", piped, CHILD_IGNORES_TERM,
         QUIT_HOOK, let_the_page_quit(home), {0}),
        # Runs queued on the pool would start as the killed ones return.
        (f"{MANY_RUNS} runs, SIGTERM and SIGHUP at once", piped, ENDLESS, MANY_HOOK,
         send(term, hup), {0, -term, -hup}),
        (f"{MANY_RUNS} runs, the terminal closes", InTerminal, ENDLESS, MANY_HOOK, hang_up, {0}),
        # The page ran (the tool started) and the tray answers while every log
        # line finds the pipe full.
        ("SIGTERM with standard error a full pipe nobody reads", full, ENDLESS, HOOK,
         send(term), {0}, tray_answers),
        ("SIGTERM without the standard error helper, standard error a full pipe nobody reads",
         full_alone, ENDLESS, HOOK, send(term), {0}, tray_answers),
    ]


def main():
    program = sys.argv[1]
    # The program gets the default action for each, as from a desktop
    # session, even where this test was started with some ignored.
    for signo in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(signo, signal.SIG_DFL)
    only = sys.argv[2:]  # case names to run, for chasing one; all by default
    # Each case this many times in a row, for proving a race.
    repeat = int(os.environ.get("WENVARA_END_SIGNALS_REPEAT", "1"))
    home = tempfile.mkdtemp(prefix="wenvara-gui-signals-")
    try:
        os.makedirs(os.path.join(home, ".tovrik"))
        os.makedirs(os.path.join(home, "bin"))
        for case in cases(home):
            if not only or case[0] in only:
                for _ in range(repeat):
                    run_case(program, home, case)
    finally:
        shutil.rmtree(home, ignore_errors=True)
    print("PASS")


if __name__ == "__main__":
    main()
