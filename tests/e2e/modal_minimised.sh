#!/usr/bin/env bash
# End-to-end: a modal window, dialog or message box, that the window manager
# minimises (openbox offers the button on every normal window, whatever the
# hints say, and takes the window's group with it) comes back by itself, in
# front of its main window, which is shown again and not left minimised: the
# program never leaves the user a screen with nothing to type into.
# Usage (on a display with a window manager, see scripts/with-display.sh):
#   modal_minimised.sh PROGRAM [RUNNER...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=x11_driver.sh
. "$here/x11_driver.sh"
begin_story "$@"
trap end_story EXIT
cp "$program" "$E2E_WORK/"
(cd "$E2E_WORK" && exec "${runner[@]}" "./$(basename "$program")") >>"$E2E_WORK/program.log" 2>&1 &
pids+=("$!")
first=$!
main=$(wait_window "$MAIN")
wait_ready "$main"

is_hidden() { xprop -id "$1" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_HIDDEN; }
viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }

comes_back() {  # window-id what
  xdotool windowminimize "$1"
  local deadline=$((SECONDS + E2E_TIMEOUT)) gone=0
  # Minimised at all? A window manager that follows the hints refuses.
  for _ in $(seq 40); do viewable "$1" || { gone=1; break; }; sleep 0.05; done
  [ $gone = 1 ] || echo "note: $2 never seen minimised (refused, or back at once)"
  until viewable "$1" && ! is_hidden "$1" && viewable "$main" && ! is_hidden "$main" &&
    [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; do
    [ $SECONDS -lt $deadline ] || die "$2 stayed away: its state $(xprop -id "$1" _NET_WM_STATE), the main window's $(xprop -id "$main" _NET_WM_STATE), active $(xdotool getactivewindow 2>/dev/null)"
    sleep 0.05
  done
  echo "ok: $2 back in front of its main window"
}

activate "$main"
keys alt Down o
settei=$(wait_window '^ｱﾌﾟﾘｹｰｼｮﾝの設定$')
comes_back "$settei" "the settings dialog"
keys alt+F4
wait_gone "$settei"

activate "$main"
keys alt+F4
box=$(wait_window "$BOX")
comes_back "$box" "the quit question"
keys Escape
wait_gone "$box"

activate "$main"
keys alt+F4
answer_box Return
wait_exit "$first"
echo "modal windows minimised came back"
