#!/usr/bin/env bash
# Crash test of the exit saves: bench/save_driver (a start's clearing of
# leftovers, then the list and settings saves of the exit) is killed with
# SIGKILL at a random moment of its saves, RUNS times, switching between two
# contents of equal length. After each kill both files must be exactly the
# old or the new content (never torn), and the temporary files a kill leaves
# must not pile up: the next start removes them. Prints figures; the exit
# status is 1 when a torn file or a pile of temporary files was found.
# Not part of `make test`.
#
# Environment: RUNS (default 300), BUILD (build), WORK (a folder on the file
# system to test; default a new folder under /tmp).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
RUNS=${RUNS:-300}
BUILD=${BUILD:-$root/build}
driver=$BUILD/bench/save_driver
[ -x "$driver" ] || { echo "kill_saves: $driver missing (cmake --build build --target save_driver)"; exit 2; }
work=${WORK:-$(mktemp -d /tmp/prt-kill-saves.XXXXXX)}
mkdir -p "$work"
trap 'rm -rf "$work/ref" "$work/run"' EXIT
list=PRTintwise.cpr ini=PRTintwise.ini

# The two contents: what complete saves of either variant leave.
mkdir -p "$work/ref" "$work/run"
for v in 0 1 0 1; do "$driver" "$work/ref" $v; cp "$work/ref/$list" "$work/ref/$list.$v"; cp "$work/ref/$ini" "$work/ref/$ini.$v"; done
cp "$work/ref/$list.0" "$work/run/$list"
cp "$work/ref/$ini.0" "$work/run/$ini"

# How long a whole run takes, so that the kills fall inside it.
t0=$(date +%s%N)
for _ in 1 2 3 4 5; do "$driver" "$work/ref" 0; done
span_us=$(( ($(date +%s%N) - t0) / 5000 ))
[ "$span_us" -gt 0 ] || span_us=1000

same() { cmp -s "$1" "$2"; }
torn=0 killed=0 finished=0 leftovers=0 most=0
start=$(date +%s%N)
for ((i = 1; i <= RUNS; i++)); do
  v=$((i % 2))
  delay_us=$(( (RANDOM * 32768 + RANDOM) % (span_us + 1) ))
  "$driver" "$work/run" $v & pid=$!
  sleep "$(printf '0.%06d' "$delay_us")"
  kill -KILL "$pid" 2>/dev/null || true
  rc=0; wait "$pid" 2>/dev/null || rc=$?
  if [ "$rc" -eq 137 ]; then killed=$((killed + 1)); else finished=$((finished + 1)); fi
  for f in $list $ini; do
    if ! same "$work/run/$f" "$work/ref/$f.0" && ! same "$work/run/$f" "$work/ref/$f.1"; then
      torn=$((torn + 1))
      cp "$work/run/$f" "$work/torn-$i-$f"
    fi
  done
  n=$(find "$work/run" -maxdepth 1 -name '*.tmp*-*' | wc -l)
  leftovers=$((leftovers + n))
  [ "$n" -le "$most" ] || most=$n
done
elapsed_ms=$(( ($(date +%s%N) - start) / 1000000 ))
"$driver" "$work/run" 0
after=$(find "$work/run" -maxdepth 1 -name '*.tmp*-*' | wc -l)

echo "kill_saves: $RUNS runs in $elapsed_ms ms (one run ~$((span_us / 1000)) ms, kills spread over that)"
echo "  killed during the run: $killed, finished before the kill: $finished"
echo "  torn files: $torn"
echo "  temporary files left by kills: $leftovers in all, at most $most at once; after the last start: $after"
[ "$torn" -eq 0 ] && [ "$most" -le 1 ] && [ "$after" -eq 0 ]
