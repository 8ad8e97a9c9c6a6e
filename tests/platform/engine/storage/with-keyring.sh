#!/bin/sh
# Runs a test program inside a private D-Bus session with a fresh, unlocked gnome-keyring, so the
# Secret Service tests never touch the user's own keyring. Start it with dbus-run-session.
set -eu
home=$(mktemp -d)
trap 'kill "$keyring" 2>/dev/null || true; rm -rf "$home"' EXIT
export HOME="$home" XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$home/run"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
printf 'keyring-test' | gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null 2>&1 &
keyring=$!
# Wait until the daemon owns the Secret Service name on our bus.
i=0
until dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q 'boolean true'; do
    i=$((i + 1))
    [ "$i" -lt 200 ] || { echo "gnome-keyring-daemon did not start" >&2; exit 1; }
    sleep 0.05
done
POOL_TEST_KEYRING=1 "$@"
