#!/usr/bin/env bash
# Runs the window benchmark (bench/window_bench.cpp) on a virtual display of its own, at the
# size a 1280 x 1024 screen gives the window by default, with no sound device.
# Usage: bench/window_cpu.sh [BUILD_DIR] [benchmark options...]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build=${1:-$root/build}
shift || true
bench="$build/bench_window_bench"
[ -x "$bench" ] || { echo "ERROR: $bench is not built" >&2; exit 2; }
command -v Xvfb >/dev/null || { echo "ERROR: Xvfb is missing (Debian package xvfb)" >&2; exit 2; }

fifo=$(mktemp -u)
mkfifo "$fifo"
exec 3<>"$fifo"
rm -f "$fifo"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null || true' EXIT
read -r -t 10 display <&3 || { echo "ERROR: Xvfb did not start" >&2; exit 1; }
DISPLAY=":$display" SDL_AUDIODRIVER=dummy "$bench" "$@"
