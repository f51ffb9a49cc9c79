#!/usr/bin/env bash
# Every test: the native build (core, store, the forms layer on the
# simulation, Qt offscreen and under Xvfb, end-to-end), the program on a
# headless Wayland desktop, the same tests with
# AddressSanitizer and UndefinedBehaviorSanitizer, the MinGW build under Wine,
# a short run of each fuzz target, and the Debian package built, checked by
# lintian, installed into a scratch root, run and purged. Stages can be named
# on the command line.
# With four jobs or more, the fuzz and deb stages run beside the others at a
# lower priority (the deb stage's install test at the normal one), so they
# take what the others' builds leave and the time those spend waiting on
# windows. Each writes its output to build-logs/STAGE.log, printed whole once
# it has ended, between two of the other stages or at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}
stages=("$@")
[ ${#stages[@]} -gt 0 ] || stages=(native wayland asan windows fuzz deb)
gen=(-G Ninja)
calm=()  # the command prefix for a stage's heavy work while it runs beside others

native() {
  cmake -S . -B build "${gen[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build -j "$jobs"
  ctest --test-dir build --output-on-failure -j "$jobs"
}

# The Linux program on a headless Wayland desktop (sway, Xwayland, the desktop
# portal), natively and through Xwayland. The desktop runs as another user,
# so the story needs root; elsewhere it reports that it was skipped.
wayland() {
  cmake -S . -B build "${gen[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build -j "$jobs" --target PRTintwise
  local rc=0
  timeout 900 bash tests/wayland/wayland_story.sh build/PRTintwise || rc=$?
  if [ $rc -eq 77 ]; then echo "wayland: SKIPPED (needs root)"; rc=0; fi
  return $rc
}

asan() {
  cmake -S . -B build-asan "${gen[@]}" -DCMAKE_BUILD_TYPE=Debug -DPRT_SANITIZE=ON -DPRT_BUILD_QT=OFF >/dev/null
  cmake --build build-asan -j "$jobs"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-asan --output-on-failure -j "$jobs"
}

windows() {
  cmake -S . -B build-win "${gen[@]}" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=MinSizeRel >/dev/null
  cmake --build build-win -j "$jobs"
  # Each Windows GUI test runs on a desktop of its own, with a copy of the
  # prefix build-win/wineprefix (scripts/with-wine-desktop.sh). The tests
  # without a window share one more copy, so the prefix is made and prepared
  # before (ctest prepares it again, for runs of ctest alone): nothing but its
  # preparation ever runs in it, so no copy is taken while Wine writes it.
  scripts/with-wine-desktop.sh --in-place build-win/wineprefix bash tests/win32/prepare_prefix.sh
  scripts/with-wine-desktop.sh build-win/wineprefix ctest --test-dir build-win --output-on-failure -j "$jobs"
}

fuzz() {
  cmake -S . -B build-fuzz "${gen[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPRT_FUZZ=ON -DPRT_BUILD_QT=OFF \
    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 >/dev/null
  "${calm[@]}" cmake --build build-fuzz -j "$jobs"
  local seconds=${FUZZ_SECONDS:-20} pids=() rc=0
  for target in build-fuzz/fuzz/fuzz_*; do
    [ -x "$target" ] || continue
    local name; name=$(basename "$target")
    local corpus="build-fuzz/corpus/$name"
    mkdir -p "$corpus"
    cp -n fuzz/seeds/"${name#fuzz_}"/* "$corpus"/ 2>/dev/null || true
    "${calm[@]}" "$target" -max_total_time="$seconds" -rss_limit_mb=1024 -malloc_limit_mb=512 -timeout=10 \
      -print_final_stats=1 "$corpus" >"build-fuzz/$name.log" 2>&1 &
    pids+=("$!:$name")
  done
  for entry in "${pids[@]}"; do
    if wait "${entry%%:*}"; then echo "fuzz ${entry#*:}: no finding"
    else echo "fuzz ${entry#*:}: FAILED"; tail -40 "build-fuzz/${entry#*:}.log"; rc=1; fi
  done
  return $rc
}

deb() {
  "${calm[@]}" make --no-print-directory deb JOBS="$jobs"
  local package
  package=build-deb/prtintwise_$(dpkg-parsechangelog -l debian/changelog -S Version)_$(dpkg-architecture -q DEB_HOST_ARCH).deb
  local rc=0
  timeout 300 scripts/with-display.sh bash tests/package/install_deb.sh "$package" . || rc=$?
  if [ $rc -eq 77 ]; then echo "deb: package built and checked; install test SKIPPED (needs root)"; rc=0; fi
  return $rc
}

# A stage runs in a subshell of its own, so that a failing command ends the
# stage (set -e) and the run goes on to report it; its time and how it ended
# follow its output, and its status is left in stage_rc. Neither may be
# called as a condition (`if`, `||`): bash would then ignore set -e inside.
run() {  # stage
  local start=$SECONDS
  stage_rc=0
  ("$1") &
  wait $! || stage_rc=$?
  if [ $stage_rc -eq 0 ]; then echo "=== $1 passed ($((SECONDS - start)) s)"
  else echo "=== $1 FAILED (status $stage_rc, after $((SECONDS - start)) s)"; fi
}

foreground=() beside=()
for s in "${stages[@]}"; do
  case $s in
    fuzz | deb) if [ "$jobs" -ge 4 ]; then beside+=("$s"); else foreground+=("$s"); fi ;;
    *) foreground+=("$s") ;;
  esac
done
[ ${#foreground[@]} -gt 0 ] || { foreground=("${beside[@]}"); beside=(); }

logs=build-logs
failed=()
lane=
if [ ${#beside[@]} -gt 0 ]; then
  mkdir -p "$logs"
  for s in "${beside[@]}"; do rm -f "$logs/$s.log" "$logs/$s.done"; done
  (
    calm=(nice -n 10)
    for s in "${beside[@]}"; do
      run "$s" >"$logs/$s.log" 2>&1
      echo "$stage_rc" >"$logs/$s.done"
    done
  ) &
  lane=$!
fi
# Prints the stages beside that have ended and are not printed yet.
shown=()
show_ended() {
  local s
  for s in "${beside[@]}"; do
    [ -f "$logs/$s.done" ] || continue
    case " ${shown[*]} " in *" $s "*) continue ;; esac
    shown+=("$s")
    echo "=== $s (ran beside the others; $logs/$s.log)"
    cat "$logs/$s.log"
    [ "$(cat "$logs/$s.done")" = 0 ] || failed+=("$s")
  done
}

for s in "${foreground[@]}"; do
  echo "=== $s"
  run "$s"
  [ "$stage_rc" -eq 0 ] || { failed+=("$s"); break; }
  show_ended
done
if [ -n "$lane" ]; then
  wait "$lane" || true
  show_ended
fi
if [ ${#failed[@]} -gt 0 ]; then
  echo "=== FAILED: ${failed[*]}"
  exit 1
fi
echo "=== all stages passed"
