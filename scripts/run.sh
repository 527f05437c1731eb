#!/bin/sh
# Installs what the project needs, builds it, creates the demo development database when it is
# missing and shows its plant.
set -eu
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
"$ROOT/scripts/install-deps.sh"
"$ROOT/scripts/build.sh"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
DEMO_DB="${DEMO_DB:-$ROOT/var/demo-db}"
if [ ! -f "$DEMO_DB/main.sqlite" ]; then
    "$BUILD_DIR/erp/cli/erp-db" create --demo "$DEMO_DB"
fi
"$BUILD_DIR/erp/cli/erp-db" summary "$DEMO_DB"
