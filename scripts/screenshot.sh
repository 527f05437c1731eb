#!/bin/sh
# Saves a picture of the station screen (docs/station.png, or the file given) while demo-line
# feeds the Torfresma line of a fresh demo database: the station, the printer and the driver run
# on an Xvfb display, on ports of their own. Needs a build (scripts/build.sh) and xvfb-run.
set -eu
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
OUT="$(realpath -m "${1:-$ROOT/docs/station.png}")"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT

"$BUILD_DIR/bin/erp-db" create --demo "$WORK/db" >/dev/null
"$BUILD_DIR/bin/erp-db" sql "$WORK/db" \
    "update vorma_pcp.linha_producao set port_automatizacao = 19201 where id_linha_producao = 1" >/dev/null
"$BUILD_DIR/bin/erp-db" sql "$WORK/db" \
    "update vorma_pcp.parametro_balanca set porta_impressora_1 = 'tcp://127.0.0.1:19100'" >/dev/null

export BIN="$BUILD_DIR/bin" DB="$WORK/db" OUT WORK
# shellcheck disable=SC2016  # expanded by the inner shell, from the exported variables
xvfb-run -a -s "-screen 0 1024x640x24" sh -c '
    "$BIN/zpl-printer" --port 19100 --dir "$WORK/labels" >"$WORK/printer.log" 2>&1 &
    printer=$!
    "$BIN/erp-host" --database "$DB" --line 1 --start --modeless --station DEMO-STATION >"$WORK/host.log" 2>&1 &
    host=$!
    "$BIN/demo-line" --database "$DB" --line torfresma --boxes 14 --interval 300 --fault-every 4 \
        --screenshot "$OUT" --screenshot-after 12
    kill "$host" "$printer"
    wait "$host" "$printer" || true
'
echo "saved $OUT"
