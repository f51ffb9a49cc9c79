#!/usr/bin/env bash
# Runs a command on a private Xvfb with xfwm4, the second common window
# manager the Windows program's frames are checked under, and a Wine prefix
# of its own beside $WINEPREFIX (made once, kept in the build folder), so
# that its wineserver and desktop live on this display alone. xfwm4 keeps
# its settings on a session bus: dbus-run-session gives it one.
# Usage: under_xfwm4.sh COMMAND...   (WINEPREFIX set)
set -uo pipefail
export WINEPREFIX="${WINEPREFIX:?}-xfwm4" LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
numfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -dpi 96 -nolisten tcp -noreset 3>"$numfile" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 200); do [ -s "$numfile" ] && break; sleep 0.05; done
export DISPLAY=:$(head -1 "$numfile")
rm -f "$numfile"
[ "$DISPLAY" != : ] || { echo "under_xfwm4: Xvfb did not start" >&2; kill $xvfb 2>/dev/null; exit 1; }
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done
dbus-run-session -- bash -c '
  xfwm4 --compositor=off >/dev/null 2>&1 &
  wm=$!
  for _ in $(seq 200); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id #" && break
    sleep 0.05
  done
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "Creating the Wine prefix in $WINEPREFIX"
    wineboot --init >/dev/null 2>&1 </dev/null
  fi
  wineserver -p
  wine cmd /c exit </dev/null >/dev/null 2>&1
  "$@"
  rc=$?
  wineserver -k 2>/dev/null
  kill $wm 2>/dev/null
  wait $wm 2>/dev/null
  exit $rc' _ "$@" 2>&1 | grep -v "^dbus-daemon\[\|xfconfd-CRITICAL\|^$"
rc=${PIPESTATUS[0]}
kill $xvfb 2>/dev/null
wait $xvfb 2>/dev/null
exit $rc
