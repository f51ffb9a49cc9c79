#!/usr/bin/env bash
# Start-up benchmark: starts each program many times on a private Xvfb (with
# openbox, as on a desktop) and reports the median time from launch until its
# main window is mapped, and its peak memory (/usr/bin/time -f %M), beside a
# minimal program of the same controls measured in the same run:
#   build/PRTintwise          against build/bench/minimal_qt
#   build-win/PRTintwise.exe  against build-win/bench/minimal_win32.exe (Wine)
# The two are started in turns, minimal first, and each of our starts is held
# against the minimal start just before it: the ratio of each pair, whose
# median (with its lowest and highest) is the figure to quote, so that a
# drift of the machine during the run hits both sides of every pair.
# Goal: the median ratio of start-up and of peak memory at most GOAL (1.15).
# Everything runs in the locale the tests use (LANG and LC_ALL ja_JP.UTF-8):
# Wine picks its fonts and code page from it. Prints figures only; the exit
# status says whether it could measure.
#
# Environment: RUNS (default 40), BUILD (build), BUILD_WIN (build-win),
# OURS_QT and OURS_WIN (the programs to measure, by default those of BUILD
# and BUILD_WIN: another build can be held against the same yardsticks),
# GOAL (1.15), SETTLE_MS (how long a program runs after its window shows, so the
# memory peak is reached; 500), SETTLE_MS_WINE (1000), MINIMAL_WIN32_TITLE (minimal_win32).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

if [ -z "${PRT_BENCH_DISPLAY:-}" ]; then
  export PRT_BENCH_DISPLAY=1
  exec scripts/with-display.sh bash "$0" "$@"
fi

export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
RUNS=${RUNS:-40}
BUILD=${BUILD:-build}
BUILD_WIN=${BUILD_WIN:-build-win}
OURS_QT=${OURS_QT:-$BUILD/PRTintwise}
OURS_WIN=${OURS_WIN:-$BUILD_WIN/PRTintwise.exe}
GOAL=${GOAL:-1.15}
SETTLE_MS=${SETTLE_MS:-500}
MINIMAL_WIN32_TITLE=${MINIMAL_WIN32_TITLE:-minimal_win32}
TITLE=${PRT_TITLE:-"PRTintwise for Windows"}

[ -x "$OURS_QT" ] || { echo "bench: $OURS_QT is not built (make build)" >&2; exit 1; }
if [ ! -x "$BUILD/bench/minimal_qt" ] || [ ! -x "$BUILD/bench/wait_mapped" ]; then
  cmake --build "$BUILD" --target minimal_qt wait_mapped >/dev/null
fi
wait_mapped=$(cd "$BUILD/bench" && pwd)/wait_mapped

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One start: prints "milliseconds KiB". The program runs in its own folder,
# which already holds its two files after the warm-up start.
measure() {  # folder title settle command...
  local folder=$1 title=$2 settle=$3
  shift 3
  local ms kib
  ms=$(cd "$folder" && "$wait_mapped" -n "$title" -s "$settle" -t 30000 -- \
        /usr/bin/time -f %M -o "$work/mem" "$@" 2>>"$work/stderr.log") || {
    echo "bench: \"$title\" did not show (see below)" >&2
    tail -5 "$work/stderr.log" >&2
    return 1
  }
  kib=$(tail -1 "$work/mem")
  echo "$ms $kib"
}

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
lowest() { sort -g | head -1; }
highest() { sort -g | tail -1; }

results=()
# Runs a pair RUNS times in turns; appends two table rows to results.
compare() {  # label_minimal exe_minimal title_minimal label_ours exe_ours title_ours settle [runner...]
  local lm=$1 em=$2 tm=$3 lo=$4 eo=$5 to=$6 settle=$7
  shift 7
  local pairs="$work/pairs.txt"
  : >"$pairs"
  # Warm-up: the first start writes the files and fills the caches.
  measure "$(dirname "$em")" "$tm" "$settle" "$@" "$em" >/dev/null
  measure "$(dirname "$eo")" "$to" "$settle" "$@" "$eo" >/dev/null
  for _ in $(seq "$RUNS"); do
    local m o
    m=$(measure "$(dirname "$em")" "$tm" "$settle" "$@" "$em")
    o=$(measure "$(dirname "$eo")" "$to" "$settle" "$@" "$eo")
    echo "$m $o" >>"$pairs"   # minimal ms, minimal KiB, ours ms, ours KiB
  done
  local mt mm ot om rt rm rtlo rthi rmlo rmhi
  mt=$(cut -d' ' -f1 "$pairs" | median); mm=$(cut -d' ' -f2 "$pairs" | median)
  ot=$(cut -d' ' -f3 "$pairs" | median); om=$(cut -d' ' -f4 "$pairs" | median)
  awk '{ print $3 / $1 }' "$pairs" >"$work/rt"
  awk '{ print $4 / $2 }' "$pairs" >"$work/rm"
  rt=$(median <"$work/rt"); rtlo=$(lowest <"$work/rt"); rthi=$(highest <"$work/rt")
  rm=$(median <"$work/rm"); rmlo=$(lowest <"$work/rm"); rmhi=$(highest <"$work/rm")
  results+=("$(awk -v l="$lm" -v t="$mt" -v m="$mm" 'BEGIN { printf "%-26s %10.1f %-22s %10.1f", l, t, "", m / 1024 }')")
  results+=("$(awk -v l="$lo" -v t="$ot" -v m="$om" -v rt="$rt" -v a="$rtlo" -v b="$rthi" -v rm="$rm" \
      -v c="$rmlo" -v d="$rmhi" -v g="$GOAL" 'BEGIN {
    printf "%-26s %10.1f %5.2fx (%4.2f-%4.2f)   %10.1f %5.2fx (%4.2f-%4.2f)   start %s, memory %s", l, t, rt, a, b,
      m / 1024, rm, c, d, (rt <= g ? "met" : "MISSED"), (rm <= g ? "met" : "MISSED") }')")
}

mkdir -p "$work/qt-min" "$work/qt-ours"
cp "$BUILD/bench/minimal_qt" "$work/qt-min/"
cp "$OURS_QT" "$work/qt-ours/PRTintwise"
echo "bench: Qt, $RUNS starts each ..." >&2
compare minimal_qt "$work/qt-min/minimal_qt" minimal_qt "PRTintwise (Qt)" "$work/qt-ours/PRTintwise" "$TITLE" "$SETTLE_MS"

# `make windows` builds the program only; its yardstick is built here.
if [ -f "$OURS_WIN" ] && [ ! -f "$BUILD_WIN/bench/minimal_win32.exe" ] && [ -f "$BUILD_WIN/build.ninja" ]; then
  cmake --build "$BUILD_WIN" --target minimal_win32 >/dev/null || true
fi
if [ -f "$OURS_WIN" ] && [ -f "$BUILD_WIN/bench/minimal_win32.exe" ] && command -v wine >/dev/null; then
  # A prefix of its own: the test runs' wineserver on build-win/wineprefix is
  # never touched, and the one started here is ended at the close.
  export WINEPREFIX=${WINEPREFIX:-$(cd "$BUILD_WIN" && pwd)/wineprefix-bench} WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  [ -f "$WINEPREFIX/system.reg" ] || { echo "bench: creating the Wine prefix" >&2; wineboot --init >/dev/null 2>&1 </dev/null; }
  # Wine's services stay up between starts, as on a desktop session.
  wineserver -p 2>/dev/null || true
  mkdir -p "$work/win-min" "$work/win-ours"
  cp "$BUILD_WIN/bench/minimal_win32.exe" "$work/win-min/"
  cp "$OURS_WIN" "$work/win-ours/PRTintwise.exe"
  echo "bench: Wine, $RUNS starts each ..." >&2
  compare minimal_win32.exe "$work/win-min/minimal_win32.exe" "$MINIMAL_WIN32_TITLE" \
    "PRTintwise.exe (Wine)" "$work/win-ours/PRTintwise.exe" "$TITLE" "${SETTLE_MS_WINE:-1000}" wine
  wineserver -k 2>/dev/null || true
else
  echo "bench: no $OURS_WIN and $BUILD_WIN/bench/minimal_win32.exe (make windows), Wine part skipped" >&2
fi

printf '\nStart-up, %s starts each in turns; median of each, and the median (lowest-highest) of the\n' "$RUNS"
printf 'ratios of each of our starts to the minimal start before it; goal: at most %sx\n' "$GOAL"
printf '%-26s %10s %-22s %10s %s\n' program "start ms" "  ratio" "peak MiB" "  ratio"
for row in "${results[@]}"; do echo "$row"; done

# The keystroke-chain benchmark of the Qt backend, when it is built.
for b in "$BUILD"/bench/qt_keystroke_bench; do
  [ -x "$b" ] || continue
  printf '\nKeystroke chain on real widgets (offscreen), goal under 100 us:\n'
  QT_QPA_PLATFORM=offscreen "$b" --benchmark_min_time=0.2
done
