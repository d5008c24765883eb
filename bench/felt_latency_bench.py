#!/usr/bin/env python3
"""Felt latency of the small windows against a bare pre-built window with a web view.

Quick Access: from the shortcut's action (the real chord, typed with xdotool) to the
window shown, painted, and the focus in its search box. The popover: from the tray
icon's click (xdotool on the icon in a stand-alone tray, trayer) to the popover shown,
painted and focused. The floor: bare_webview built hidden with its page loaded, then
shown at the same sizes. The moments come from the programs' own timing lines
(WENVARA_REPORT_TIMING), timed from the action inside each program.

Each launch starts the program (main window hidden, against the unlocked stand-in
vault) and two bare windows, then measures the first open and OPENS later opens of
each small window, each beside a show of the bare window. Medians, per-pair ratios
and the load average are printed beside the targets.

Usage: bench/felt_latency_bench.py [-l LAUNCHES] [-n OPENS] [BIN_DIR]
  BIN_DIR defaults to build/release/bin (needs the wenvara and bare_webview targets).
"""

import argparse
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "desktop"))
import session  # noqa: E402

CHORD = "ctrl+shift+space"  # the first chord the program tries
SETTLE_S = 0.3


def xdotool(*args):
    return subprocess.run(["xdotool", *args], check=True, capture_output=True, text=True).stdout


def tray_icon_centre():
    """The centre of the only icon in trayer's tray, in root coordinates: trayer's panel
    window, which is as wide as the icons it holds."""
    for _ in range(100):
        found = subprocess.run(["xdotool", "search", "--classname", "panel"],
                               capture_output=True, text=True).stdout.split()
        for win in found:
            geo = xdotool("getwindowgeometry", "--shell", win)
            vals = dict(line.split("=", 1) for line in geo.split())
            if int(vals["WIDTH"]) > 1 and int(vals["HEIGHT"]) > 1:
                return (int(vals["X"]) + int(vals["WIDTH"]) // 2,
                        int(vals["Y"]) + int(vals["HEIGHT"]) // 2)
        time.sleep(0.1)
    sys.exit("no tray icon found")


def open_once(proc, window, action, wants_focus):
    """Runs `action`, waits for the window's moments; returns ms from the toggle to each.
    An open cut short by another window taking the focus (the main window pulled forward
    by an agent's request in the sample vault) is tried again."""
    wanted = ("shown", "painted", "focused") if wants_focus else ("shown", "painted")
    for attempt in range(3):
        proc.drain()
        action()
        t0 = proc.wait_for("toggle", window)
        try:
            got = proc.wait_for_all(wanted, window)
        except session.WindowHidden:
            if attempt == 2:
                raise
            time.sleep(1.0)
            continue
        return {what: (got[what] - t0) / 1000 for what in wanted}


def hide(proc, window, action, fallback=None):
    proc.drain()
    action()
    try:
        proc.wait_for("hidden", window, timeout=3.0 if fallback else 30.0)
    except TimeoutError:
        fallback()
        proc.wait_for("hidden", window)
    time.sleep(SETTLE_S)


def launch(bin_dir, work, vault, opens, tray_click):
    home = session.Home(work)
    app = session.Process([os.path.join(bin_dir, "wenvara")],
                          env=home.env(WENVARA_REPORT_TIMING="1", WENVARA_BACKGROUND="1",
                                       **vault.env()))
    bare = {size: session.Process([os.path.join(bin_dir, "bare_webview"), "--felt", *size],
                                  env=home.env(WENVARA_REPORT_TIMING="1"))
            for size in (("640", "420"), ("320", "420"))}
    procs = [app, *bare.values()]
    try:
        app.wait_for("wenvara: main page load finished")
        for b in bare.values():
            b.wait_for("bare_webview: page load finished")
        time.sleep(5.0)  # start-up work settles; agents' requests pull the main window forward
        rows = {"quick-access": [], "popover": []}
        # Quick Access is felt when its search box has the focus; the popover when it is painted.
        for label, size, open_action, hide_action, focus in (
            ("quick-access", ("640", "420"), lambda: xdotool("key", CHORD),
             lambda: xdotool("key", CHORD), True),
            ("popover", ("320", "420"), tray_click, lambda: xdotool("key", "Escape"), False),
        ):
            b = bare[size]
            for _ in range(1 + opens):
                got = open_once(app, label, open_action, wants_focus=focus)
                time.sleep(SETTLE_S)
                hide(app, label, hide_action, fallback=open_action)
                floor = open_once(b, "bare", lambda b=b: b.proc.send_signal(10), wants_focus=focus)
                time.sleep(SETTLE_S)
                hide(b, "bare", lambda b=b: b.proc.send_signal(10))
                rows[label].append((got, floor))
        return rows
    finally:
        for p in procs:
            p.stop()


def report(label, metric, floor_metric, rows, first_target, later_target):
    for name, pairs, target in (("first open", [r[0] for r in rows], first_target),
                                ("later opens", [p for r in rows for p in r[1:]], later_target)):
        app = [p[0][metric] for p in pairs]
        bare = [p[1][floor_metric] for p in pairs]
        ratio = session.median(app) / session.median(bare)
        per_pair = [a / b for a, b in zip(app, bare)]
        print(f"{label:13} {name:11} {metric:8} {session.median(app):8.1f} ms   bare "
              f"{session.median(bare):7.1f} ms   ratio {ratio:5.2f}x (target <= {target}x: "
              f"{'met' if ratio <= target else 'missed'})   per-pair median "
              f"{session.median(per_pair):.2f}x, range {min(per_pair):.2f}-{max(per_pair):.2f}"
              f"   (n={len(pairs)})")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("-l", "--launches", type=int, default=5)
    parser.add_argument("-n", "--opens", type=int, default=5, help="later opens per launch")
    parser.add_argument("bin_dir", nargs="?", default=os.path.join(session.ROOT, "build/release/bin"))
    args = parser.parse_args()
    session.in_private_session([os.path.abspath(__file__), "-l", str(args.launches), "-n",
                                str(args.opens), os.path.abspath(args.bin_dir)])
    bin_dir = os.path.abspath(args.bin_dir)
    session.need("xdotool", "openbox", "trayer", os.path.join(bin_dir, "wenvara"),
                 os.path.join(bin_dir, "bare_webview"))

    work = tempfile.mkdtemp(prefix="wenvara-felt-bench.")
    wm = session.window_manager()
    tray = subprocess.Popen(["trayer", "--edge", "top", "--align", "right", "--widthtype",
                             "request", "--height", "24", "--SetDockType", "true"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                            start_new_session=True)
    vault = session.StandInVault(work)

    def tray_click():
        x, y = tray_icon_centre()
        xdotool("mousemove", str(x), str(y), "click", "1")

    load_at_start = session.load_average()
    all_rows = {"quick-access": [], "popover": []}
    try:
        print(f"{args.launches} launches, {args.opens} later opens each...")
        for i in range(args.launches):
            rows = launch(bin_dir, work, vault, args.opens, tray_click)
            for label, pairs in rows.items():
                all_rows[label].append(pairs)
                first = pairs[0]
                print(f"launch {i + 1} {label:13} first: " + " ".join(
                    f"{k} {v:.1f}" for k, v in first[0].items()) + "   bare: " + " ".join(
                    f"{k} {v:.1f}" for k, v in first[1].items()))
    finally:
        vault.stop()
        tray.terminate()
        wm.terminate()
    load_at_end = session.load_average()

    print("\nmedians in ms from the action, app against the bare window shown at the same size")
    for label, metrics in (("quick-access", ("shown", "painted", "focused")),
                           ("popover", ("shown", "painted"))):
        for metric in metrics:
            report(label, metric, metric, all_rows[label], 1.5, 1.2)
    print(f"load average at start: {load_at_start}; at end: {load_at_end}")


if __name__ == "__main__":
    main()
