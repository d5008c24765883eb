#!/bin/sh
# Runs a command against a throw-away gnome-keyring on a private session bus.
# HOME and the XDG folders point into a temporary folder, so the user's own
# keyrings and running keyring daemon are never touched.
set -eu
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -m 700 "$scratch/run"
HOME=$scratch XDG_DATA_HOME=$scratch/data XDG_CONFIG_HOME=$scratch/config \
  XDG_CACHE_HOME=$scratch/cache XDG_RUNTIME_DIR=$scratch/run \
  dbus-run-session -- sh -c '
    unset GNOME_KEYRING_CONTROL
    eval "$(printf pw | gnome-keyring-daemon --unlock --components=secrets)"
    exec "$@"' sh "$@"
