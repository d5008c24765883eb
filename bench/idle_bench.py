#!/usr/bin/env python3
"""Idle cost: the program on the unlocked stand-in vault, main window shown on the
secrets screen, untouched; CPU per process and daemon calls per second.

The program starts against tests/fake_daemon/vault_daemon.py with the sample vault
(unlocked), its main window is brought to the secrets screen through the command
palette (keys typed with xdotool), and after a settling pause the CPU time of every
process of its tree and the requests the stand-in received are counted over the
measured span. With --hidden the main window stays hidden from the start instead.

Usage: bench/idle_bench.py [-s SECONDS] [--hidden] [BIN_DIR]
  BIN_DIR defaults to build/release/bin (needs the wenvara target).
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

TARGET_PERCENT = 0.5


def to_secrets_screen():
    """Ctrl+K, "Go to Secrets", Enter: the palette's own path to the screen."""
    for args in (["key", "ctrl+k"], ["type", "--delay", "20", "Go to Secrets"], ["key", "Return"]):
        subprocess.run(["xdotool", *args], check=True)
        time.sleep(0.4)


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


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("-s", "--seconds", type=float, default=30.0)
    parser.add_argument("--hidden", action="store_true", help="main window hidden from the start")
    parser.add_argument("bin_dir", nargs="?", default=os.path.join(session.ROOT, "build/release/bin"))
    args = parser.parse_args()
    inner = [os.path.abspath(__file__), "-s", str(args.seconds), os.path.abspath(args.bin_dir)]
    session.in_private_session(inner + (["--hidden"] if args.hidden else []))
    bin_dir = os.path.abspath(args.bin_dir)
    session.need("xdotool", "openbox", os.path.join(bin_dir, "wenvara"))

    work = tempfile.mkdtemp(prefix="wenvara-idle-bench.")
    wm = session.window_manager()
    vault = session.StandInVault(work)
    home = session.Home(work)
    extra = {"WENVARA_BACKGROUND": "1"} if args.hidden else {}
    app = session.Process([os.path.join(bin_dir, "wenvara")],
                          env=home.env(WENVARA_REPORT_TIMING="1", **vault.env(), **extra))
    load_at_start = session.load_average()
    try:
        app.wait_for("wenvara: main page load finished")
        time.sleep(2.0)
        if not args.hidden:
            to_secrets_screen()
        time.sleep(5.0)  # the screen's first loads and start-up work settle

        tree = session.process_tree(app.proc.pid)
        before = {pid: session.cpu_seconds(pid) for pid in tree}
        threads_before = {pid: session.thread_cpu(pid) for pid in tree}
        requests_before = vault.requests()
        started = time.monotonic()
        time.sleep(args.seconds)
        span = time.monotonic() - started
        after = {pid: session.cpu_seconds(pid) for pid in tree}
        threads_after = {pid: session.thread_cpu(pid) for pid in tree}
        methods = methods_since(vault.log, requests_before)
        pss = {pid: session.pss_kib(pid) for pid in tree}
        names = {pid: session.process_name(pid) for pid in tree}
    finally:
        app.stop()
        vault.stop()
        wm.terminate()
    load_at_end = session.load_average()

    where = "hidden main window" if args.hidden else "main window on the secrets screen"
    print(f"idle for {span:.1f} s, {where}, unlocked sample vault")
    print(f"{'process':24} {'pid':>7} {'CPU s':>7} {'% core':>7} {'PSS MiB':>8}")
    total = 0.0
    for pid in tree:
        used = after[pid] - before[pid]
        total += used
        print(f"{names[pid]:24} {pid:7} {used:7.2f} {100 * used / span:7.2f} "
              f"{pss[pid] / 1024:8.1f}")
    print("busiest threads (CPU s): " + ", ".join(
        f"{names[pid]}/{name} {used:.2f}" for used, pid, name in sorted(
            ((t_after - threads_before[pid].get(key, 0.0), pid, key[1])
             for pid in tree for key, t_after in threads_after[pid].items()), reverse=True)[:8]))
    percent = 100 * total / span
    print(f"{'process tree':24} {'':7} {total:7.2f} {percent:7.2f} "
          f"{sum(pss.values()) / 1024:8.1f}")
    print(f"idle cost {percent:.2f}% of a core (target <= {TARGET_PERCENT}%: "
          f"{'met' if percent <= TARGET_PERCENT else 'missed'})")
    calls = sum(methods.values())
    print(f"daemon calls: {calls} in {span:.1f} s = {calls / span:.2f}/s: " + ", ".join(
        f"{m} {n}" for m, n in methods.most_common()))
    print(f"load average at start: {load_at_start}; at end: {load_at_end}")


if __name__ == "__main__":
    main()
