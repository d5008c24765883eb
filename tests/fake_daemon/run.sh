#!/usr/bin/env bash
# Runs one command against the fake daemon:
#   tests/fake_daemon/run.sh SCENARIO.json LOG.jsonl -- COMMAND [ARGS...]
# Starts fake_daemon.py on a socket in a fresh temporary directory, waits for
# its ready line, runs COMMAND with TOVRIK_SOCKET pointing at that socket,
# stops the daemon and exits with COMMAND's status. The requests the daemon
# received are appended to LOG.jsonl, one request body a line.
set -euo pipefail

if [ $# -lt 4 ] || [ "$3" != "--" ]; then
  echo "usage: $0 SCENARIO.json LOG.jsonl -- COMMAND [ARGS...]" >&2
  exit 2
fi
scenario=$1
log=$2
shift 3

here=$(cd "$(dirname "$0")" && pwd)
dir=$(mktemp -d "${TMPDIR:-/tmp}/wenvara-fd-XXXXXX")
pid=""
stop() {
  if [ -n "$pid" ]; then
    kill -TERM "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
  rm -rf "$dir"
}
trap stop EXIT

mkfifo "$dir/out"
python3 "$here/fake_daemon.py" --socket "$dir/tovrik.sock" --scenario "$scenario" --log "$log" \
  >"$dir/out" &
pid=$!
if ! read -r -t 10 line <"$dir/out" || [ "$line" != "ready" ]; then
  echo "$0: the fake daemon did not get ready" >&2
  exit 1
fi

status=0
TOVRIK_SOCKET="$dir/tovrik.sock" "$@" || status=$?
exit "$status"
