#!/bin/sh
# Runs a GUI test on a private virtual X display.
set -eu
export NO_AT_BRIDGE=1
exec xvfb-run -a "$@"
