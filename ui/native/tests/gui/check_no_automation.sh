#!/usr/bin/env bash
# Looks for WebKit automation in built files (objects, libraries or the program):
#   check_no_automation.sh [--expect-found] FILE...
# (an argument may hold several files separated by ';', as CMake passes a list)
# Fails when any file holds the automation calls, signals or switch; with
# --expect-found, fails unless one does (the check of the check itself).
set -euo pipefail
expect_found=0
if [ "${1:-}" = "--expect-found" ]; then
  expect_found=1
  shift
fi
[ $# -gt 0 ] || { echo "usage: $0 [--expect-found] FILE..." >&2; exit 2; }

# The calls' names sit in the symbol tables (static or dynamic) as plain text,
# like the signal and property names and the command-line switch.
pattern='webkit_web_context_set_automation_allowed|webkit_automation_session_|automation-started|is-controlled-by-automation|--automation'

files=()
for arg in "$@"; do
  IFS=';' read -ra listed <<<"$arg"
  files+=("${listed[@]}")
done
found=0
for file in "${files[@]}"; do
  [ -f "$file" ] || { echo "$0: no such file: $file" >&2; exit 2; }
  if grep -Eaq -- "$pattern" "$file"; then
    echo "automation in $file"
    found=1
  fi
done
if [ "$found" -ne "$expect_found" ]; then
  if [ "$expect_found" -eq 1 ]; then
    echo "FAIL: no automation found where the test hooks put it" >&2
  else
    echo "FAIL: automation in a build without the test hooks" >&2
  fi
  exit 1
fi
echo PASS
