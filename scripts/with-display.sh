#!/usr/bin/env bash
# Runs a command on a private Xvfb server with openbox as window manager, so
# that frames, activation and always-on-top behave as on a desktop. The server
# and the window manager end with the command.
set -uo pipefail

# Xvfb picks a free display itself and writes its number once it listens, so
# tests started side by side (ctest -j) never share or kill a server.
numfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -dpi 96 -nolisten tcp 3>"$numfile" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 200); do [ -s "$numfile" ] && break; sleep 0.05; done
disp=:$(head -1 "$numfile")
rm -f "$numfile"
[ "$disp" != : ] || { echo "with-display: Xvfb did not start" >&2; kill $xvfb 2>/dev/null; exit 1; }
export DISPLAY=$disp
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
# Until openbox has set them, xprop answers "no such atom on any window";
# _NET_SUPPORTED comes after the check window, and clients that activate
# windows (xdotool, Qt) read it.
for _ in $(seq 200); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id #" &&
    xprop -root _NET_SUPPORTED 2>/dev/null | grep -q _NET_ACTIVE_WINDOW && break
  sleep 0.05
done

"$@"
rc=$?
kill $wm $xvfb 2>/dev/null
wait $wm $xvfb 2>/dev/null
exit $rc
