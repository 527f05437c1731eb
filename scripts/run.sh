#!/bin/sh
# Installs what the project needs, builds it, and runs a demo line (scripts/demo.sh) from the
# build: the demo development database var/demo-db (made when missing), the loopback label printer
# (each label a file in var/labels, named after its box), the station on the chosen demo line and
# demo-line, which feeds it boxes through the line's simulated devices and prints one line per
# turn; the logs go to var/log. Ctrl+C stops all and prints the counts per outcome.
#
#   scripts/run.sh [--line torfresma|aplipack|asuan|serial|1..4] [--boxes N] [--seconds N]
#                  [--interval MS] [--fault-every N] [--plc-outage SECONDS]
set -eu
ROOT="$(cd "$(dirname "$0")/.." && pwd)"

for argument in "$@"; do
    case "$argument" in
        -h|--help) sed -n 2,9p "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    esac
done

"$ROOT/scripts/install-deps.sh"
"$ROOT/scripts/build.sh"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
BIN_DIR="$BUILD_DIR/bin" \
DEMO_DB="${DEMO_DB:-$ROOT/var/demo-db}" \
LABELS_DIR="${LABELS_DIR:-$ROOT/var/labels}" \
LOG_DIR="${LOG_DIR:-$ROOT/var/log}" \
    exec "$ROOT/scripts/demo.sh" "$@"
