#!/usr/bin/env bash
# Runs a benchmark program under a real X server of its own, where every flush of a window is
# a trip to the server (the offscreen platform hides that cost). Needs xvfb (scripts/deps.sh
# test). Example:
#   bash bench/run-under-xvfb.sh build/bench/wheel_bench --benchmark_filter=Lcd
#   bash bench/run-under-xvfb.sh build/bench/scale_bench
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 BENCHMARK [ARGUMENTS...]" >&2; exit 2; }
command -v Xvfb >/dev/null || { echo "$0: Xvfb is missing (apt-get install xvfb)" >&2; exit 1; }

# The server picks a free display and writes its number to the pipe.
fifo="$(mktemp -u)"
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo" 2>/dev/null &
server=$!
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; rm -f "$fifo"' EXIT
read -r display <"$fifo"

DISPLAY=":$display" QT_QPA_PLATFORM=xcb "$@"
