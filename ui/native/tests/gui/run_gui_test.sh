#!/usr/bin/env bash
# Runs the GUI test in a private D-Bus session (single instance is keyed on the
# session bus) and a virtual X display.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
exec dbus-run-session -- xvfb-run -a python3 "$here/gui_test.py" "$@"
