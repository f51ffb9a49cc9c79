#!/usr/bin/env bash
# The magnifier's latency: build/PRTintwise picks from its menu over the
# test window of known pixels on a private Xvfb, and bench/magnifier_latency
# moves the pointer a few hundred times, timing each move until the
# magnifier shows the new pixels. Prints figures only.
# Environment: BUILD (build), MOVES (300).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
if [ -z "${PRT_BENCH_DISPLAY:-}" ]; then
  export PRT_BENCH_DISPLAY=1
  exec scripts/with-display.sh bash "$0" "$@"
fi
BUILD=${BUILD:-build}
cmake --build "$BUILD" --target PRTintwise magnifier_latency pattern_window >/dev/null
work=$(mktemp -d)
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; wait 2>/dev/null; rm -rf "$work"' EXIT
cp "$BUILD/PRTintwise" "$work/"
PX=1100 PY=700
"$BUILD/tests/e2e/pattern_window" $PX $PY &
pids+=("$!")
(cd "$work" && exec ./PRTintwise) >"$work/log" 2>&1 &
pids+=("$!")
for _ in $(seq 200); do
  id=$(xdotool search --name 'PRTintwise for Windows' 2>/dev/null | head -1) && [ -n "$id" ] && break
  sleep 0.05
done
xdotool windowactivate --sync "$id" >/dev/null 2>&1 || true
sleep 0.5
xdotool key alt+i p
sleep 1
"$BUILD/bench/magnifier_latency" $PX $PY "${MOVES:-300}"
xdotool key Escape
