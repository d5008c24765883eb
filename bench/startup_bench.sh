#!/usr/bin/env bash
# Start-up benchmark of the desktop program against a bare GTK window with a
# WebKitGTK view on a static page (bare_webview), measured in the same run.
#
# For each launch: the time from spawn to the "load finished" line on stderr,
# then, after the program has idled a while, the PSS summed over its whole
# process tree (WebKit's web and network processes are children). Launches
# alternate between the two programs after one discarded warm-up launch each;
# the medians and their ratios are printed beside the targets.
#
# Usage: bench/startup_bench.sh [-n RUNS] [-i IDLE_SECONDS] [BIN_DIR]
#   BIN_DIR defaults to build/release/bin (needs the wenvara and bare_webview targets).
#
# Every launch gets an empty HOME and XDG dirs and a daemon socket that leads
# nowhere, so nothing real is read or changed.
set -euo pipefail

runs=5
idle=2
while getopts "n:i:" opt; do
  case "$opt" in
    n) runs="$OPTARG" ;;
    i) idle="$OPTARG" ;;
    *) echo "usage: $0 [-n RUNS] [-i IDLE_SECONDS] [BIN_DIR]" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bin_dir="$(cd "${1:-$root/build/release/bin}" && pwd)"
script="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/$(basename "${BASH_SOURCE[0]}")"

# A private session bus always: the program is single-instance on the session
# bus, so an instance already running would take the launch over. A virtual
# display only when there is no display.
if [ -z "${WENVARA_STARTUP_BENCH_INNER:-}" ]; then
  export WENVARA_STARTUP_BENCH_INNER=1
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- "$script" -n "$runs" -i "$idle" "$bin_dir"
  fi
  exec dbus-run-session -- "$script" -n "$runs" -i "$idle" "$bin_dir"
fi

for program in wenvara bare_webview; do
  if [ ! -x "$bin_dir/$program" ]; then
    echo "no $bin_dir/$program: cmake --preset release && cmake --build --preset release" >&2
    exit 1
  fi
done

work="$(mktemp -d "${TMPDIR:-/tmp}/wenvara-startup-bench.XXXXXX")"
current_pid=""
cleanup() {
  [ -n "$current_pid" ] && stop_tree "$current_pid"
  rm -rf "$work"
}
trap cleanup EXIT

# The pid and all its descendants, parents first.
process_tree() {
  local -A children=()
  local stat pid rest ppid
  for stat in /proc/[0-9]*/stat; do
    read -r rest 2>/dev/null <"$stat" || continue
    pid="${rest%% *}"
    rest="${rest##*) }" # past the command name, which may hold spaces
    read -r _ ppid _ <<<"$rest"
    children[$ppid]+=" $pid"
  done
  local queue=("$1") out=()
  while [ ${#queue[@]} -gt 0 ]; do
    pid="${queue[0]}"
    queue=("${queue[@]:1}")
    out+=("$pid")
    # shellcheck disable=SC2206
    [ -n "${children[$pid]:-}" ] && queue+=(${children[$pid]})
  done
  echo "${out[@]}"
}

# PSS in KiB over the tree: "<total> <program> <web processes> <network process>";
# the program is the root, WebKit's helpers are told apart by their names.
tree_pss_kib() {
  local total=0 own=0 web=0 net=0 pid pss name
  for pid in $(process_tree "$1"); do
    pss="$(awk '/^Pss:/ {print $2; exit}' "/proc/$pid/smaps_rollup" 2>/dev/null || true)"
    pss=${pss:-0}
    total=$((total + pss))
    name="$(cat "/proc/$pid/comm" 2>/dev/null || true)"
    if [ "$pid" = "$1" ]; then
      own=$((own + pss))
    elif [[ "$name" == WebKitWebProc* ]]; then
      web=$((web + pss))
    elif [[ "$name" == WebKitNetwork* ]]; then
      net=$((net + pss))
    fi
  done
  echo "$total $own $web $net"
}

# Stops the program, then any of its descendants left behind, by pid.
stop_tree() {
  local pids pid
  pids="$(process_tree "$1")"
  kill -TERM "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
  for _ in $(seq 50); do
    local alive=""
    for pid in $pids; do kill -0 "$pid" 2>/dev/null && alive+=" $pid"; done
    [ -z "$alive" ] && return 0
    sleep 0.1
  done
  for pid in $pids; do kill -KILL "$pid" 2>/dev/null || true; done
}

# One launch: sets result to "<milliseconds to load finished> <PSS KiB: total
# program web network>". Not
# run in a subshell, so the exit trap still stops the program on a failure.
launch() {
  local program="$1" marker="$2" home fifo start line ms pss
  home="$(mktemp -d "$work/home.XXXXXX")"
  mkdir -p "$home/.config" "$home/.local/share" "$home/.local/state" "$home/.cache" "$home/run"
  chmod 700 "$home/run"
  fifo="$home/stderr"
  mkfifo "$fifo"
  start="$EPOCHREALTIME"
  env -u WENVARA_BACKGROUND -u TOVRIK_VAULT_DIR -u TOVRIK_VAULT_PATH -u WENVARA_STARTUP_BENCH_INNER \
    HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
    XDG_STATE_HOME="$home/.local/state" XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$home/run" \
    TOVRIK_SOCKET="$home/no-daemon.sock" WENVARA_REPORT_TIMING=1 \
    "$bin_dir/$program" >"$home/stdout" 2>"$fifo" &
  current_pid=$!
  exec 3<"$fifo"
  while :; do
    if ! IFS= read -r -t 60 -u 3 line; then
      echo "$program: no \"$marker\" line within 60 s" >&2
      exit 1
    fi
    [ "$line" = "$marker" ] && break
  done
  ms="$(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f", (b - a) * 1000 }')"
  # Keep draining stderr so the program never blocks on a full pipe.
  cat <&3 >"$home/stderr.log" &
  exec 3<&-
  sleep "$idle"
  pss="$(tree_pss_kib "$current_pid")"
  stop_tree "$current_pid"
  current_pid=""
  result="$ms $pss"
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

bare_marker="bare_webview: page load finished"
app_marker="wenvara: main page load finished"

# A busy machine slows both programs, but unevenly: the load average around
# the run says whether its figures can be trusted.
load_at_start="$(cut -d' ' -f1-3 /proc/loadavg)"
echo "warm-up launch of each (discarded)..."
launch bare_webview "$bare_marker"
launch wenvara "$app_marker"

: >"$work/bare"
: >"$work/app"
printf '%-4s %-13s %10s %10s %10s %10s %10s\n' run program "load ms" "PSS MiB" "program" "web" "network"
for i in $(seq "$runs"); do
  for program in bare_webview wenvara; do
    if [ "$program" = wenvara ]; then
      launch wenvara "$app_marker"
      echo "$result" >>"$work/app"
    else
      launch bare_webview "$bare_marker"
      echo "$result" >>"$work/bare"
    fi
    read -r ms pss own web net <<<"$result"
    printf '%-4s %-13s %10s' "$i" "$program" "$ms"
    for k in "$pss" "$own" "$web" "$net"; do printf ' %10.1f' "$(awk -v k="$k" 'BEGIN { print k / 1024 }')"; done
    printf '\n'
  done
done

load_at_end="$(cut -d' ' -f1-3 /proc/loadavg)"
# Each run launches both programs back to back: the ratio within a pair.
paste -d' ' "$work/app" "$work/bare" | awk '{ print $1 / $6, $2 / $7 }' >"$work/pairs"
pair_time="$(cut -d' ' -f1 "$work/pairs" | median)"
pair_pss="$(cut -d' ' -f2 "$work/pairs" | median)"
pair_time_range="$(cut -d' ' -f1 "$work/pairs" | sort -g | awk 'NR == 1 { lo = $1 } { hi = $1 } END { printf "%.2f-%.2f", lo, hi }')"
pair_pss_range="$(cut -d' ' -f2 "$work/pairs" | sort -g | awk 'NR == 1 { lo = $1 } { hi = $1 } END { printf "%.2f-%.2f", lo, hi }')"

bare_ms="$(cut -d' ' -f1 "$work/bare" | median)"
bare_pss="$(cut -d' ' -f2 "$work/bare" | median)"
app_ms="$(cut -d' ' -f1 "$work/app" | median)"
app_pss="$(cut -d' ' -f2 "$work/app" | median)"

# PSS per process kind, medians in MiB.
for f in bare app; do
  printf '%-13s PSS MiB by process: program %.1f, web %.1f, network %.1f\n' \
    "$([ "$f" = bare ] && echo bare_webview || echo wenvara)" \
    "$(awk '{ print $3 / 1024 }' "$work/$f" | median)" \
    "$(awk '{ print $4 / 1024 }' "$work/$f" | median)" \
    "$(awk '{ print $5 / 1024 }' "$work/$f" | median)"
done
awk -v n="$runs" -v bm="$bare_ms" -v bp="$bare_pss" -v am="$app_ms" -v ap="$app_pss" 'BEGIN {
  tr = am / bm; pr = ap / bp
  printf "\nmedians over %d launches each (PSS after %s s idle, whole process tree)\n", n, "'"$idle"'"
  printf "%-13s %10s %10s\n", "", "load ms", "PSS MiB"
  printf "%-13s %10.1f %10.1f\n", "bare_webview", bm, bp / 1024
  printf "%-13s %10.1f %10.1f\n", "wenvara", am, ap / 1024
  printf "time ratio %.2fx (target <= 1.1x: %s)\n", tr, tr <= 1.1 ? "met" : "missed"
  printf "PSS ratio  %.2fx (target <= 1.2x: %s)\n", pr, pr <= 1.2 ? "met" : "missed"
}'
printf 'per-pair time ratio: median %.2fx, range %s\n' "$pair_time" "$pair_time_range"
printf 'per-pair PSS ratio:  median %.2fx, range %s\n' "$pair_pss" "$pair_pss_range"
echo "load average at start: $load_at_start; at end: $load_at_end"
