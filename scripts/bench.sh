#!/bin/sh
# Installs what the project needs, builds the benchmarks in Release (build-release/, or
# $BENCH_BUILD_DIR) and runs them: scale frames and template fills per second, whole station
# turns on a fresh demo plant (throughput and latencies, with the label wait on completion and
# polled every 100 ms), statements per box and the CPU of an idle station. Arguments go to
# bench_station (--boxes N, --polling-boxes N, --idle-seconds N, --history DAYS, --item-boxes N,
# --benchmark_filter=...); --history compares a fresh plant with one holding DAYS days of
# past production; --item-boxes runs one order item of N boxes instead and compares the CPU per
# box of its first and last thousand.
set -eu
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
"$ROOT/scripts/install-deps.sh"
BUILD_DIR="${BENCH_BUILD_DIR:-$ROOT/build-release}"
GENERATOR=""
if command -v ninja >/dev/null 2>&1; then GENERATOR="-G Ninja"; fi
if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
    # shellcheck disable=SC2086
    cmake -S "$ROOT" -B "$BUILD_DIR" $GENERATOR -DCMAKE_BUILD_TYPE=Release
fi
cmake --build "$BUILD_DIR" -j "${JOBS:-$(nproc)}" --target bench_station
QT_QPA_PLATFORM=offscreen "$BUILD_DIR/bin/bench_station" "$@"
