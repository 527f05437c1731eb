#!/bin/sh
# Installs what the project needs, builds it, creates the demo development database when it is
# missing, shows its plant and starts the station on the demo Torfresma line (Ctrl+C stops it).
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
echo "Starting the station on line $LINE (Torfresma conveyors connect to 127.0.0.1:9201); Ctrl+C stops it."
exec "$BUILD_DIR/bin/erp-host" --database "$DEMO_DB" --line "$LINE" --start --modeless --station DEMO-STATION
