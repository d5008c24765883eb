"""What the desktop benchmarks share: a private display and bus, the stand-in
vault, the program's timing lines, and CPU and memory per process."""

import os
import queue
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
FAKE_DAEMON_DIR = os.path.join(ROOT, "tests", "fake_daemon")
sys.path.insert(0, FAKE_DAEMON_DIR)

import vault_client  # noqa: E402  (tests/fake_daemon)

INNER = "WENVARA_DESKTOP_BENCH_INNER"
# "<who>: <what> <window> <monotonic microseconds>"
MOMENT = re.compile(r"^(\S+): (\S+) (\S+) (\d+)$")


def in_private_session(argv):
    """Runs the benchmark again under its own session bus, and a virtual display when
    there is none; returns only inside that session."""
    if os.environ.get(INNER):
        return
    env = dict(os.environ, **{INNER: "1"})
    cmd = ["dbus-run-session", "--", sys.executable] + argv
    if not env.get("DISPLAY") and not env.get("WAYLAND_DISPLAY"):
        cmd = ["xvfb-run", "-a", "-s", "-screen 0 1920x1080x24"] + cmd
    os.execvpe(cmd[0], cmd, env)


def need(*programs):
    missing = [p for p in programs if shutil.which(p) is None and not os.access(p, os.X_OK)]
    if missing:
        sys.exit(f"missing: {' '.join(missing)} (scripts/setup installs them; the programs: "
                 "cmake --preset release && cmake --build --preset release)")


def load_average():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


class WindowHidden(Exception):
    """The window went away before the moments awaited: something else took the focus."""


class Process:
    """A child whose stderr lines are read on a thread: timing moments into a queue,
    every line into `lines`."""

    def __init__(self, cmd, env=None, cwd=None):
        self.proc = subprocess.Popen(cmd, env=env, cwd=cwd, stdin=subprocess.DEVNULL,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                     text=True, start_new_session=True)
        self.moments = queue.Queue()
        self.lines = []
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.proc.stderr:
            line = line.rstrip("\n")
            self.lines.append(line)
            m = MOMENT.match(line)
            if m:
                self.moments.put((m.group(2), m.group(3), int(m.group(4))))
            else:
                self.moments.put((line, None, time.monotonic_ns() // 1000))

    def wait_for(self, what, window=None, timeout=30.0):
        """The microsecond time of the next moment `what` (of `window`); moments before it
        are dropped."""
        deadline = time.monotonic() + timeout
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                raise TimeoutError(f"no '{what} {window or ''}' within {timeout} s; last lines:\n"
                                   + "\n".join(self.lines[-15:]))
            try:
                got, win, micros = self.moments.get(timeout=left)
            except queue.Empty:
                continue
            if got == what and (window is None or win == window):
                return micros

    def wait_for_all(self, whats, window, timeout=30.0):
        """The microsecond times of the next moments `whats` of `window`, in whatever order
        they come; other moments are dropped."""
        deadline = time.monotonic() + timeout
        got = {}
        while len(got) < len(whats):
            left = deadline - time.monotonic()
            if left <= 0:
                raise TimeoutError(f"no {sorted(set(whats) - set(got))} of {window} within "
                                   f"{timeout} s; last lines:\n" + "\n".join(self.lines[-15:]))
            try:
                what, win, micros = self.moments.get(timeout=left)
            except queue.Empty:
                continue
            if win == window and what == "hidden" and "hidden" not in whats:
                raise WindowHidden(f"{window} was hidden before {sorted(set(whats) - set(got))}")
            if win == window and what in whats and what not in got:
                got[what] = micros
        return got

    def drain(self):
        while not self.moments.empty():
            self.moments.get_nowait()

    def stop(self):
        if self.proc.poll() is None:
            os.killpg(self.proc.pid, signal.SIGTERM)
            try:
                self.proc.wait(timeout=5)
            except subprocess.TimeoutExpired:
                os.killpg(self.proc.pid, signal.SIGKILL)
                self.proc.wait()
        # WebKit's helper processes share the session: end any left behind.
        try:
            os.killpg(self.proc.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass


def process_tree(pid):
    """The pid and its descendants, parents first."""
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                rest = f.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        children.setdefault(int(rest[1]), []).append(int(entry))
    out, todo = [], [pid]
    while todo:
        p = todo.pop(0)
        out.append(p)
        todo.extend(children.get(p, []))
    return out


def process_name(pid):
    try:
        with open(f"/proc/{pid}/comm") as f:
            return f.read().strip()
    except OSError:
        return "?"


def cpu_seconds(pid):
    # utime and stime are fields 14 and 15 of the whole line.
    return cpu_seconds_of(f"/proc/{pid}/stat")


def _per_thread(pid, read):
    """{(thread id, thread name): read(task folder)} of the process's threads still there."""
    out = {}
    try:
        tids = os.listdir(f"/proc/{pid}/task")
    except OSError:
        return out
    for tid in tids:
        folder = f"/proc/{pid}/task/{tid}"
        try:
            with open(f"{folder}/comm") as f:
                name = f.read().strip()
            out[(int(tid), name)] = read(folder)
        except (OSError, ValueError, IndexError):
            continue
    return out


def thread_cpu(pid):
    """{(thread id, thread name): CPU seconds} of the process's threads."""
    return _per_thread(pid, lambda folder: cpu_seconds_of(f"{folder}/stat"))


def _schedstat_seconds(folder):
    with open(f"{folder}/schedstat") as f:
        return int(f.read().split()[0]) / 1e9


def thread_cpu_precise(pid):
    """{(thread id, thread name): CPU seconds} of the process's threads, from the scheduler's
    nanosecond count rather than clock ticks: an idle process uses only a few ticks a minute."""
    return _per_thread(pid, _schedstat_seconds)


def cpu_seconds_of(stat_path):
    try:
        with open(stat_path) as f:
            fields = f.read().rsplit(")", 1)[1].split()
    except OSError:
        return 0.0
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def pss_kib(pid):
    try:
        with open(f"/proc/{pid}/smaps_rollup") as f:
            for line in f:
                if line.startswith("Pss:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def median(values):
    s = sorted(values)
    if not s:
        return float("nan")
    n = len(s)
    return s[n // 2] if n % 2 else (s[n // 2 - 1] + s[n // 2]) / 2


class Home:
    """An empty home with its XDG folders, removed at the end."""

    def __init__(self, parent):
        self.path = tempfile.mkdtemp(prefix="home.", dir=parent)
        for sub in (".config", ".local/share", ".local/state", ".cache", "run"):
            os.makedirs(os.path.join(self.path, sub), exist_ok=True)
        os.chmod(os.path.join(self.path, "run"), 0o700)

    def env(self, **extra):
        env = {k: v for k, v in os.environ.items()
               if k not in ("WENVARA_BACKGROUND", "TOVRIK_VAULT_DIR", "TOVRIK_VAULT_PATH",
                            "TOVRIK_SOCKET", INNER)}
        env.update(HOME=self.path, XDG_CONFIG_HOME=f"{self.path}/.config",
                   XDG_DATA_HOME=f"{self.path}/.local/share",
                   XDG_STATE_HOME=f"{self.path}/.local/state",
                   XDG_CACHE_HOME=f"{self.path}/.cache", XDG_RUNTIME_DIR=f"{self.path}/run")
        env.update(extra)
        return env


class StandInVault:
    """tests/fake_daemon/vault_daemon.py on a private socket with the sample vault,
    unlocked unless `unlock` is false; every request it receives goes to a log."""

    def __init__(self, work, unlock=True):
        self.dir = tempfile.mkdtemp(prefix="vault.", dir=work)
        os.chmod(self.dir, 0o700)
        self.socket = os.path.join(self.dir, "tovrik.sock")
        self.log = os.path.join(self.dir, "requests.jsonl")
        self.vault_file = os.path.join(self.dir, "vault.tovrik")
        open(self.vault_file, "w").close()  # marks the vault as set up: no first-run screens
        os.makedirs(os.path.join(self.dir, "backups"))
        sample = os.path.join(FAKE_DAEMON_DIR, "sample_vault.json")
        self.proc = subprocess.Popen(
            [sys.executable, os.path.join(FAKE_DAEMON_DIR, "vault_daemon.py"), self.socket,
             "--vault", sample, "--log", self.log, "--backup-dir", os.path.join(self.dir, "backups")],
            stdout=subprocess.PIPE, text=True)
        if self.proc.stdout.readline().strip() != "ready":
            sys.exit("the stand-in vault did not start")
        if not unlock:
            return
        import json
        with open(sample) as f:
            passphrase = json.load(f)["passphrase"]
        vault_client.call(self.socket, "unlock", passphrase=passphrase)
        status = vault_client.call(self.socket, "status")
        if '"unlocked": true' not in json.dumps(status):
            sys.exit(f"the stand-in vault did not unlock: {status}")

    def env(self):
        return {"TOVRIK_SOCKET": self.socket, "TOVRIK_VAULT_PATH": self.vault_file,
                "TOVRIK_VAULT_DIR": self.dir}

    def dismiss_reveal_requests(self):
        """Answers the sample vault's pending reveal requests, which would otherwise bring
        the main window forward a few seconds after start."""
        reply = vault_client.call(self.socket, "pending_reveal_requests")
        for request in reply.get("result", {}).get("requests", []):
            vault_client.call(self.socket, "reveal_request_dismiss", request_id=request["id"])
        left = vault_client.call(self.socket, "pending_reveal_requests")
        if left.get("result", {}).get("requests"):
            sys.exit(f"reveal requests still pending: {left}")

    def requests(self):
        try:
            with open(self.log) as f:
                return sum(1 for _ in f)
        except OSError:
            return 0

    def stop(self):
        self.proc.terminate()
        self.proc.wait()


def window_manager():
    """openbox on the display: without a window manager a window shown again never
    keeps the focus."""
    wm = subprocess.Popen(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL, start_new_session=True)
    time.sleep(0.5)
    return wm
