#!/usr/bin/env bash
# Runs a command on a private Xvfb server with openbox as window manager, so
# that frames, activation and always-on-top behave as on a desktop. The server
# and the window manager end with the command.
set -uo pipefail

for n in $(seq 90 190); do
  [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ] || { disp=:$n; break; }
done
[ -n "${disp:-}" ] || { echo "with-display: no free display" >&2; exit 1; }

Xvfb "$disp" -screen 0 1280x1024x24 -dpi 96 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=$disp
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
# Until openbox has set it, xprop answers "no such atom on any window".
for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id #" && break; sleep 0.05; done

"$@"
rc=$?
kill $wm $xvfb 2>/dev/null
wait $wm $xvfb 2>/dev/null
exit $rc
