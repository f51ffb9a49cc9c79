#!/usr/bin/env bash
# Runs a command on a private Xvfb server with a window manager, so that
# frames, activation and always-on-top behave as on a desktop. The server and
# the window manager end with the command.
#   PRT_WM=openbox (default) or xfwm4: the window manager to run.
#   PRT_DEPTH=24 (default) or 16: the screen's colour depth.
set -uo pipefail
wm_name=${PRT_WM:-openbox}
case $wm_name in
  openbox) wm_cmd=(openbox --sm-disable) ;;
  # No compositor: Xvfb has no GL, and shadows would only blur screenshots.
  # xfwm4 will not start without xfconf, which it reaches over D-Bus: a bus
  # of its own, gone with it.
  xfwm4) wm_cmd=(xfwm4 --compositor=off --sm-client-disable) ;;
  *) echo "with-display: unknown window manager PRT_WM=$wm_name (openbox, xfwm4)" >&2; exit 2 ;;
esac

# Xvfb picks a free display itself and writes its number once it listens, so
# tests started side by side (ctest -j) never share or kill a server. It
# must not reset when its last client leaves (xdpyinfo below): a window
# manager connecting during the reset finds no display.
numfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 "1280x1024x${PRT_DEPTH:-24}" -dpi 96 -nolisten tcp -noreset 3>"$numfile" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 200); do [ -s "$numfile" ] && break; sleep 0.05; done
disp=:$(head -1 "$numfile")
rm -f "$numfile"
[ "$disp" != : ] || { echo "with-display: Xvfb did not start" >&2; kill $xvfb 2>/dev/null; exit 1; }
export DISPLAY=$disp
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done
# What the window manager says is kept only to explain its end.
wmlog=$(mktemp)
# Starts the window manager and waits until it manages windows.
start_wm() {
  bus=
  if [ "$wm_name" = xfwm4 ]; then
    # Its xfconfd is started by the bus and ends with it.
    busfile=$(mktemp)
    dbus-daemon --session --nofork --print-address 3 3>"$busfile" >/dev/null 2>&1 &
    bus=$!
    for _ in $(seq 100); do [ -s "$busfile" ] && break; sleep 0.05; done
    address=$(head -1 "$busfile")
    rm -f "$busfile"
    NO_AT_BRIDGE=1 DBUS_SESSION_BUS_ADDRESS=$address "${wm_cmd[@]}" >"$wmlog" 2>&1 &
    wm=$!
  else
    "${wm_cmd[@]}" >"$wmlog" 2>&1 &
    wm=$!
  fi
  export PRT_WM=$wm_name
  # Until the window manager has set them, xprop answers "no such atom on any window";
  # _NET_SUPPORTED comes after the check window, and clients that activate
  # windows (xdotool, Qt) read it.
  for _ in $(seq 200); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id #" &&
      xprop -root _NET_SUPPORTED 2>/dev/null | grep -q _NET_ACTIVE_WINDOW && break
    sleep 0.05
  done
  # xfwm4 sets them a moment before it takes on new windows; a window mapped
  # in between stays unframed for good. A probe window shows when it manages.
  xmessage -name with-display-probe probe >/dev/null 2>&1 &
  probe=$!
  for _ in $(seq 200); do
    xprop -root _NET_CLIENT_LIST 2>/dev/null | grep -q "window id # 0x" && break
    sleep 0.05
  done
  kill $probe 2>/dev/null
  wait $probe 2>/dev/null
  for _ in $(seq 100); do
    xprop -root _NET_CLIENT_LIST 2>/dev/null | grep -q "window id # 0x" || break
    sleep 0.05
  done
}
# A window manager that has already ended by now is started again: the run
# must not begin without one (openbox was once found gone on a loaded machine).
for _ in 1 2 3; do
  start_wm
  kill -0 $wm 2>/dev/null && break
  wait $wm 2>/dev/null
  echo "with-display: $wm_name ended while starting (status $?); starting it again" >&2
  tail -5 "$wmlog" | sed 's/^/with-display:   /' >&2
  [ -n "$bus" ] && kill $bus 2>/dev/null
done

"$@"
rc=$?
# A window manager that went away mid-run leaves unframed windows behind,
# and the failures they cause would otherwise read as the program's.
if ! kill -0 $wm 2>/dev/null; then
  echo "with-display: $wm_name ended during the run" >&2
  tail -5 "$wmlog" | sed 's/^/with-display:   /' >&2
fi
rm -f "$wmlog"
kill $wm $xvfb $bus 2>/dev/null
wait $wm $xvfb $bus 2>/dev/null
exit $rc
