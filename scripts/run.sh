#!/bin/sh
# Installs what the project needs, builds it, creates the demo development database when it is
# missing, shows its plant, starts the loopback label printer of the demo station (each label a
# file in var/labels) and starts the station on the demo Torfresma line (Ctrl+C stops both).
set -eu
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
"$ROOT/scripts/install-deps.sh"
"$ROOT/scripts/build.sh"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
DEMO_DB="${DEMO_DB:-$ROOT/var/demo-db}"
LINE="${LINE:-1}"
if [ ! -f "$DEMO_DB/main.sqlite" ]; then
    "$BUILD_DIR/bin/erp-db" create --demo "$DEMO_DB"
fi
"$BUILD_DIR/bin/erp-db" summary "$DEMO_DB"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    export QT_QPA_PLATFORM=offscreen
fi
LABELS_DIR="${LABELS_DIR:-$ROOT/var/labels}"
mkdir -p "$LABELS_DIR"
"$BUILD_DIR/bin/zpl-printer" --port 9100 --dir "$LABELS_DIR" &
PRINTER_PID=$!
trap 'kill "$PRINTER_PID" 2>/dev/null || true' EXIT INT TERM
echo "Labels go to the printer on 127.0.0.1:9100 and are kept in $LABELS_DIR."
echo "Starting the station on line $LINE (Torfresma conveyors connect to 127.0.0.1:9201); Ctrl+C stops it."
"$BUILD_DIR/bin/erp-host" --database "$DEMO_DB" --line "$LINE" --start --modeless --station DEMO-STATION
