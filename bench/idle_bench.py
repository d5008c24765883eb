#!/usr/bin/env python3
"""Idle cost: the program left untouched, beside a bare WebKitGTK window, in one run.

Each mode starts its program afresh, lets it settle, then counts the CPU time of every
process of its tree (WebKit's web and network processes are children) and the requests
the stand-in vault received over the measured span:

  bare      bench/startup/bare_webview: a GTK window with one web view on a static page
  floor     the same view hidden, its page making one script-message round trip every
            FLOOR_POLL_MS, answered at once, with the engine settings the program uses:
            what polling at the program's rate costs inside the web engine alone
  hidden    the program started hidden (WENVARA_BACKGROUND), stand-in vault unlocked
  shown     the main window on the secrets screen (reached through the command palette)
  locked    the program hidden, stand-in vault locked
  nodaemon  the program hidden, its daemon socket leading nowhere

The program runs against tests/fake_daemon/vault_daemon.py with the sample vault; the
sample's pending reveal request is dismissed before the start, since an unanswered one
brings the main window forward and a "hidden" run would measure a shown window. The
cost of one poll round trip is the program's CPU time above the bare view's, divided by
the daemon calls the stand-in counted; the floor's row gives the same for the web engine's
own round trip, with nothing behind it.

Usage: bench/idle_bench.py [-s SECONDS] [--settle SECONDS] [--modes a,b,..] [BIN_DIR]
  BIN_DIR defaults to build/release/bin (needs the wenvara and bare_webview targets).
"""

import argparse
import collections
import json
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "desktop"))
import session  # noqa: E402

MODES = ("bare", "floor", "hidden", "shown", "locked", "nodaemon")
# About the rate of the program's polls while hidden and unlocked.
FLOOR_POLL_MS = 800
# The web engine's settings the program makes for itself (platform/app.cpp).
ENGINE_SETTINGS = {"JSC_numberOfGCMarkers": "1"}
# Targets as ratios of the tree's CPU time to the bare view's in the same run.
TARGETS = {"hidden": 2.0, "shown": 3.0, "locked": 1.5, "nodaemon": 1.5}
WHAT = {
    "bare": "bare web view, shown",
    "floor": f"bare web view, hidden, a round trip every {FLOOR_POLL_MS} ms",
    "hidden": "hidden, unlocked",
    "shown": "shown on the secrets screen",
    "locked": "hidden, locked",
    "nodaemon": "hidden, no daemon",
}


def to_secrets_screen(vault, tries=3):
    """Ctrl+K, "Go to Secrets", Enter: the palette's own path to the screen. The screen
    loads the stored spaces when it opens, which tells that it is on screen; on a busy
    machine a key can be lost, so the palette is tried again."""
    for _ in range(tries):
        seen = vault.requests()
        subprocess.run(["xdotool", "key", "Escape"], check=True)
        for args in (["key", "ctrl+k"], ["type", "--delay", "40", "Go to Secrets"],
                     ["key", "Return"]):
            subprocess.run(["xdotool", *args], check=True)
            time.sleep(0.6)
        deadline = time.monotonic() + 5.0
        while time.monotonic() < deadline:
            if methods_since(vault.log, seen)["space_list"]:
                return
            time.sleep(0.2)
    sys.exit("the secrets screen did not open")


def methods_since(log, skip):
    counts = collections.Counter()
    try:
        with open(log) as f:
            for i, line in enumerate(f):
                if i >= skip:
                    method = json.loads(line).get("method")
                    counts[method.get("method", "?") if isinstance(method, dict) else "?"] += 1
    except OSError:
        pass
    return counts


class Sample:
    """CPU seconds per process and per thread of a tree over the measured span.

    Threads alive at both ends are counted from the scheduler's nanoseconds, since an idle
    process uses only a few clock ticks a minute; the threads that came and went within
    the span (the garbage collector's helpers) from the process's clock ticks, which keep
    the time of its ended threads."""

    def __init__(self, root_pid, seconds, vault):
        tree = session.process_tree(root_pid)
        before = {pid: session.thread_cpu_precise(pid) for pid in tree}
        ticks_before = {pid: (session.cpu_seconds(pid), session.thread_cpu(pid)) for pid in tree}
        requests_before = vault.requests() if vault else 0
        started = time.monotonic()
        time.sleep(seconds)
        self.span = time.monotonic() - started
        after = {pid: session.thread_cpu_precise(pid) for pid in tree}
        ticks_after = {pid: (session.cpu_seconds(pid), session.thread_cpu(pid)) for pid in tree}
        self.names = {pid: session.process_name(pid) for pid in tree}
        per_thread = [(t_after - before[pid][key], pid, key[1])
                      for pid in tree for key, t_after in after[pid].items() if key in before[pid]]
        self.used = {}
        for pid in tree:
            (total_0, threads_0), (total_1, threads_1) = ticks_before[pid], ticks_after[pid]
            kept = sum(t - threads_0[k] for k, t in threads_1.items() if k in threads_0)
            passing = max(0.0, (total_1 - total_0) - kept)
            self.used[pid] = passing + sum(u for u, p, _ in per_thread if p == pid)
            if passing:
                per_thread.append((passing, pid, "(ended threads)"))
        self.threads = sorted(((u, self.names[p], n) for u, p, n in per_thread), reverse=True)
        self.pss = {pid: session.pss_kib(pid) for pid in tree}
        self.methods = methods_since(vault.log, requests_before) if vault else None

    @property
    def total(self):
        return sum(self.used.values())

    @property
    def percent(self):
        return 100 * self.total / self.span


def run_mode(mode, bin_dir, work, seconds, settle):
    home = session.Home(work)
    vault = None
    if mode == "bare":
        app = session.Process([os.path.join(bin_dir, "bare_webview")], env=home.env())
        ready = "bare_webview: page load finished"
    elif mode == "floor":
        app = session.Process([os.path.join(bin_dir, "bare_webview"), "--polls", str(FLOOR_POLL_MS)],
                              env=home.env(**ENGINE_SETTINGS))
        ready = "bare_webview: page load finished"
    else:
        extra = {} if mode == "shown" else {"WENVARA_BACKGROUND": "1"}
        if mode == "nodaemon":
            gone = tempfile.mkdtemp(prefix="nodaemon.", dir=work)
            open(os.path.join(gone, "vault.tovrik"), "w").close()  # set up: no first-run screens
            where = {"TOVRIK_SOCKET": os.path.join(gone, "tovrik.sock"),
                     "TOVRIK_VAULT_PATH": os.path.join(gone, "vault.tovrik"),
                     "TOVRIK_VAULT_DIR": gone}
        else:
            vault = session.StandInVault(work, unlock=mode != "locked")
            if mode != "locked":
                vault.dismiss_reveal_requests()
            where = vault.env()
        app = session.Process([os.path.join(bin_dir, "wenvara")],
                              env=home.env(WENVARA_REPORT_TIMING="1", **where, **extra))
        ready = "wenvara: main page load finished"
    try:
        app.wait_for(ready)
        if mode == "shown":
            time.sleep(2.0)
            to_secrets_screen(vault)
            time.sleep(max(0.0, settle - 2.0))
        else:
            time.sleep(settle)
        sample = Sample(app.proc.pid, seconds, vault)
        if mode == "floor":
            # Counted by the clock: the page's timer is the only caller.
            sample.methods = collections.Counter(
                {"round trip": round(sample.span * 1000 / FLOOR_POLL_MS)})
    finally:
        app.stop()
        if vault:
            vault.stop()
    return sample


def report(mode, sample):
    print(f"\n{mode}: {WHAT[mode]}, idle for {sample.span:.1f} s")
    for pid, used in sample.used.items():
        print(f"  {sample.names[pid]:24} {pid:7} {used:6.2f} s {100 * used / sample.span:6.2f}% "
              f"{sample.pss[pid] / 1024:7.1f} MiB")
    print("  busiest threads (CPU s): " + ", ".join(
        f"{proc}/{name} {used:.2f}" for used, proc, name in sample.threads[:6]))
    if sample.methods is not None:
        calls = sum(sample.methods.values())
        what = "round trips" if mode == "floor" else "daemon calls"
        print(f"  {what}: {calls} = {calls / sample.span:.2f}/s: " + ", ".join(
            f"{m} {n}" for m, n in sample.methods.most_common()))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("-s", "--seconds", type=float, default=30.0, help="measured span per mode")
    parser.add_argument("--settle", type=float, default=12.0, help="pause after the page loads")
    parser.add_argument("--modes", default=",".join(MODES), help="comma-separated subset")
    parser.add_argument("bin_dir", nargs="?", default=os.path.join(session.ROOT, "build/release/bin"))
    args = parser.parse_args()
    modes = [m for m in args.modes.split(",") if m]
    unknown = set(modes) - set(MODES)
    if unknown:
        sys.exit(f"unknown modes: {', '.join(sorted(unknown))} (known: {', '.join(MODES)})")
    bin_dir = os.path.abspath(args.bin_dir)
    session.in_private_session([os.path.abspath(__file__), "-s", str(args.seconds), "--settle",
                                str(args.settle), "--modes", ",".join(modes), bin_dir])
    session.need("xdotool", "openbox", os.path.join(bin_dir, "wenvara"),
                 os.path.join(bin_dir, "bare_webview"))

    work = tempfile.mkdtemp(prefix="wenvara-idle-bench.")
    wm = session.window_manager()
    load_at_start = session.load_average()
    samples = {}
    try:
        for mode in modes:
            samples[mode] = run_mode(mode, bin_dir, work, args.seconds, args.settle)
    finally:
        wm.terminate()
    load_at_end = session.load_average()

    bare = samples.get("bare")
    for mode, sample in samples.items():
        report(mode, sample)

    print(f"\n{'mode':10} {'CPU s':>6} {'% core':>7} {'calls':>6} {'ms/call':>8} {'x bare':>7}  target")
    for mode, sample in samples.items():
        calls = sum(sample.methods.values()) if sample.methods is not None else None
        per_call = ""
        if calls and bare:
            extra = sample.total / sample.span - bare.total / bare.span
            per_call = f"{1000 * extra / (calls / sample.span):8.2f}"
        ratio = sample.total / sample.span / (bare.total / bare.span) if bare and bare.total else None
        target = TARGETS.get(mode)
        verdict = ""
        if target is not None and ratio is not None:
            verdict = f"<= {target}x: {'met' if ratio <= target else 'missed'}"
        print(f"{mode:10} {sample.total:6.2f} {sample.percent:7.2f} "
              f"{'-' if calls is None else calls:>6} {per_call or '-':>8} "
              f"{'-' if ratio is None else f'{ratio:.2f}':>7}  {verdict}")
    print(f"load average at start: {load_at_start}; at end: {load_at_end}")


if __name__ == "__main__":
    main()
