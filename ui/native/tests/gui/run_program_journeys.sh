#!/usr/bin/env bash
# Runs the page's journeys against the real program (ui/program/) in a private
# D-Bus session and a virtual X display:
#   run_program_journeys.sh PROGRAM INVOKE_TOOL
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
ui="$(cd "$here/../../.." && pwd)"
if [ ! -x "$ui/node_modules/.bin/vitest" ]; then
  echo "$0: the page's npm packages are missing: run scripts/setup" >&2
  exit 1
fi
export WENVARA_PROGRAM="$1" WENVARA_INVOKE="$2" NO_AT_BRIDGE=1
cd "$ui"
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
if dbus-run-session -- xvfb-run -a node_modules/.bin/vitest run --config vitest.program.config.ts "${@:3}" >"$log" 2>&1; then
  cat "$log"
else
  status=$?
  # What failed comes first, before the program's own output, so that a log
  # cut to its first lines still says it.
  sed -n '/Failed Tests/,$p' "$log"
  cat "$log"
  exit "$status"
fi
