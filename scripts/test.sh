#!/bin/sh
# Installs what the project needs, builds it and runs every test; then builds the project again
# under AddressSanitizer and UndefinedBehaviorSanitizer (build-sanitize/) and runs every test
# there too (SANITIZERS=0 skips that second run). Arguments go to both ctest runs.
set -eu
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
"$ROOT/scripts/install-deps.sh"
"$ROOT/scripts/build.sh"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$(nproc)" --timeout 600 "$@"

if [ "${SANITIZERS:-1}" = 0 ]; then exit 0; fi
SANITIZE_DIR="${SANITIZE_BUILD_DIR:-$ROOT/build-sanitize}"
BUILD_DIR="$SANITIZE_DIR" BUILD_TYPE=Debug CMAKE_ARGS="-DSTATION_SANITIZE=ON" "$ROOT/scripts/build.sh"
# Leak checking is on: every test process frees what it made before it exits.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir "$SANITIZE_DIR" --output-on-failure -j "$(nproc)" --timeout 1200 "$@"
