#!/bin/sh
# Runs a demo line of the station: the loopback label printer (each label a file in LABELS_DIR,
# named after its box), the station on the chosen demo line and demo-line, which feeds it boxes
# through the line's simulated devices and prints one line per turn. Ctrl+C stops all and prints
# the counts per outcome. The demo database is made when it is missing.
#
#   producao-automatizada-demo [--line torfresma|aplipack|asuan|serial|1..4] [--boxes N]
#       [--seconds N] [--interval MS] [--fault-every N] [--plc-outage SECONDS] [--help] [--version]
#
# Environment: DEMO_DB (the database, default ~/.local/share/vorma/demo-db), LABELS_DIR (default
# ~/.local/share/vorma/labels), LOG_DIR (default ~/.local/state/vorma/log), LINE (as --line),
# PLC_PORT (the Asuan PLC's port, 1502), BIN_DIR (the programs: those of the tree this script is
# installed in).
set -eu
SELF="$(readlink -f "$0")"
HERE="$(dirname "$SELF")"
NAME="$(basename "$0")"

usage() {
    sed -n 2,14p "$SELF" | sed -e 's/^# \{0,1\}//' -e "s/producao-automatizada-demo/$NAME/"
}

BIN_DIR="${BIN_DIR:-$HERE/../lib/producao-automatizada}"
LINE_KIND="${LINE:-torfresma}"
DEMO_ARGS=""
while [ $# -gt 0 ]; do
    case "$1" in
        --line) LINE_KIND="${2:?--line needs a value}"; shift 2 ;;
        --line=*) LINE_KIND="${1#--line=}"; shift ;;
        --boxes|--seconds|--interval|--fault-every|--plc-outage)
            DEMO_ARGS="$DEMO_ARGS $1 ${2:?$1 needs a value}"; shift 2 ;;
        -h|--help) usage; exit 0 ;;
        --version) echo "$NAME $("$BIN_DIR/demo-line" --version | cut -d' ' -f2-)"; exit 0 ;;
        *) echo "unknown option: $1" >&2; usage >&2; exit 2 ;;
    esac
done
case "$LINE_KIND" in
    1|torfresma) LINE_ID=1; LINE_KIND=torfresma ;;
    2|aplipack) LINE_ID=2; LINE_KIND=aplipack ;;
    3|asuan) LINE_ID=3; LINE_KIND=asuan ;;
    4|serial) LINE_ID=4; LINE_KIND=serial ;;
    *) echo "unknown line: $LINE_KIND" >&2; usage >&2; exit 2 ;;
esac
if [ ! -x "$BIN_DIR/erp-host" ]; then
    echo "$NAME: no erp-host in $BIN_DIR (set BIN_DIR)" >&2
    exit 1
fi

DATA_DIR="${XDG_DATA_HOME:-$HOME/.local/share}/vorma"
STATE_DIR="${XDG_STATE_HOME:-$HOME/.local/state}/vorma"
DEMO_DB="${DEMO_DB:-$DATA_DIR/demo-db}"
LABELS_DIR="${LABELS_DIR:-$DATA_DIR/labels}"
LOG_DIR="${LOG_DIR:-$STATE_DIR/log}"
mkdir -p "$LABELS_DIR" "$LOG_DIR"
if [ ! -f "$DEMO_DB/main.sqlite" ]; then
    "$BIN_DIR/erp-db" create --demo "$DEMO_DB"
fi
"$BIN_DIR/erp-db" summary "$DEMO_DB"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    export QT_QPA_PLATFORM=offscreen
fi
READY_FILE="$LOG_DIR/demo-line.ready"
# demo-line stops the station before its devices when its run ends (the Asuan line's PLC with them).
STATION_PID_FILE="$LOG_DIR/erp-host.pid"
rm -f "$READY_FILE" "$STATION_PID_FILE"
# The Asuan line's PLC, reached over Modbus TCP by the station's OPC client library through the
# demo's tag map, never a plant's: a copy of it on PLC_PORT.
PLC_PORT="${PLC_PORT:-1502}"
TAG_MAP="$HERE/../share/producao-automatizada/demo/wtclient.ini"
[ -f "$TAG_MAP" ] || TAG_MAP="$BIN_DIR/wtclient.ini"
WTCLIENT_TAG_MAP="$(dirname "$LOG_DIR")/wtclient.ini"
sed "s/^port = .*/port = $PLC_PORT/" "$TAG_MAP" >"$WTCLIENT_TAG_MAP"
export WTCLIENT_TAG_MAP

PRINTER_PID=""
DEMO_PID=""
HOST_PID=""
stop_all() {
    trap - EXIT INT TERM
    # demo-line first, so that its counts come after its last turn.
    if [ -n "$DEMO_PID" ]; then kill "$DEMO_PID" 2>/dev/null || true; wait "$DEMO_PID" 2>/dev/null || true; fi
    if [ -n "$HOST_PID" ]; then kill "$HOST_PID" 2>/dev/null || true; wait "$HOST_PID" 2>/dev/null || true; fi
    if [ -n "$PRINTER_PID" ]; then kill "$PRINTER_PID" 2>/dev/null || true; wait "$PRINTER_PID" 2>/dev/null || true; fi
    rm -f "$READY_FILE" "$STATION_PID_FILE"
}
trap stop_all EXIT
trap 'exit 130' INT TERM

# The logs of every run are kept, one after the other.
"$BIN_DIR/zpl-printer" --port 9100 --dir "$LABELS_DIR" >>"$LOG_DIR/zpl-printer.log" 2>&1 &
PRINTER_PID=$!
echo "Labels go to the printer on 127.0.0.1:9100 and are kept in $LABELS_DIR."

echo "Starting the demo driver and the station on line $LINE_ID ($LINE_KIND); the station's messages go to"
echo "$LOG_DIR/erp-host.log. Ctrl+C stops all."
# shellcheck disable=SC2086
"$BIN_DIR/demo-line" --database "$DEMO_DB" --line "$LINE_KIND" --plc-port "$PLC_PORT" \
    --ready-file "$READY_FILE" --station-pid-file "$STATION_PID_FILE" $DEMO_ARGS &
DEMO_PID=$!
waited=0
while [ ! -f "$READY_FILE" ]; do
    if ! kill -0 "$DEMO_PID" 2>/dev/null || [ "$waited" -ge 150 ]; then
        echo "demo-line did not start its devices" >&2
        exit 1
    fi
    sleep 0.1
    waited=$((waited + 1))
done

"$BIN_DIR/erp-host" --database "$DEMO_DB" --line "$LINE_ID" --start --modeless --station DEMO-STATION \
    >>"$LOG_DIR/erp-host.log" 2>&1 &
HOST_PID=$!
echo "$HOST_PID" >"$STATION_PID_FILE"
while kill -0 "$DEMO_PID" 2>/dev/null; do
    if ! kill -0 "$HOST_PID" 2>/dev/null; then
        echo "The station ended; see $LOG_DIR/erp-host.log." >&2
        break
    fi
    sleep 1
done
