#!/usr/bin/env bash
# End-to-end: the window's position at 200 % (QT_SCALE_FACTOR=2). Twips are
# the text's unit at the scale the program runs at: 15 to a pixel at 100 %,
# 7.5 to a screen pixel at 200 %, as on a Windows desktop set to 192 dpi. So
# the first start centres the window in the screen's twips at that scale,
# and the next start, told to keep the position, opens the window's frame
# where those twips put it, on the screen, and writes the same position back.
# Usage (on a display with a window manager, see scripts/with-display.sh):
#   scaled_position.sh build/PRTintwise
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=x11_driver.sh
. "$here/x11_driver.sh"
begin_story "$@"
trap end_story EXIT
export QT_SCALE_FACTOR=2
cp "$program" "$E2E_WORK/"
ini="$E2E_WORK/PRTintwise.ini"

run_and_quit() {  # what ; starts the program, checks its frame, quits it
  (cd "$E2E_WORK" && exec "./$(basename "$program")") >>"$E2E_WORK/program.log" 2>&1 &
  pids+=("$!")
  local pid=$! main
  main=$(wait_window "$MAIN")
  wait_ready "$main"
  frame_left=$(xwininfo -id "$main" | awk '/Absolute upper-left X/ {print $NF}')
  frame_top=$(xwininfo -id "$main" | awk '/Absolute upper-left Y/ {print $NF}')
  # The client's place less the frame's left and top extents.
  read -r ext_left _ ext_top _ < <(xprop -id "$main" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,/ /g')
  frame_left=$((frame_left - ext_left))
  frame_top=$((frame_top - ext_top))
  activate "$main"
  keys alt+F4
  answer_box Return
  wait_exit "$pid"
  echo "ok: $1 ran, its frame at $frame_left,$frame_top"
}
value() { tr -d '\r' <"$ini" | awk -F= -v k="$1" '$1==k {print $2}'; }

read -r screen_w screen_h < <(xdpyinfo | awk '/dimensions:/ { split($2, d, "x"); print d[1], d[2] }')
# The screen in twips at 200 %: 7.5 to a pixel.
top=$((screen_h * 15 / 2 / 2 - 4365 / 2))
left=$((screen_w * 15 / 2 / 2 - 5460 / 2))

run_and_quit "the first start"
[ "$(value WinTop)" = "$top" ] && [ "$(value WinLeft)" = "$left" ] ||
  die "the first start wrote WinTop=$(value WinTop) WinLeft=$(value WinLeft), expected $top and $left"
echo "ok: the first start wrote the centre of the screen in twips at 200 %: $top, $left"

# Kept at exit from now on.
sed -i 's/^Set=0/Set=1/; s/^WindowSet=0/WindowSet=1/' "$ini"
run_and_quit "the next start"
want_left=$(( (left * 2 + 7) / 15 )) want_top=$(( (top * 2 + 7) / 15 ))
[ $((frame_left - want_left)) -ge -1 ] && [ $((frame_left - want_left)) -le 1 ] &&
  [ $((frame_top - want_top)) -ge -1 ] && [ $((frame_top - want_top)) -le 1 ] ||
  die "the next start's frame stands at $frame_left,$frame_top, expected $want_left,$want_top"
[ "$frame_left" -ge 0 ] && [ "$frame_top" -ge 0 ] && [ "$frame_left" -lt "$screen_w" ] && [ "$frame_top" -lt "$screen_h" ] ||
  die "the next start opened off the screen"
[ "$(value WinTop)" = "$top" ] && [ "$(value WinLeft)" = "$left" ] ||
  die "the next start wrote WinTop=$(value WinTop) WinLeft=$(value WinLeft), expected $top and $left"
echo "scaled position story passed"
