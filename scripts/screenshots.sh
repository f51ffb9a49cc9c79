#!/usr/bin/env bash
# Remakes docs/screenshots/: the main window and each dialog of the Linux
# program at 100 %, and the main window, the saved colours, the settings and
# the About box again at 200 % (QT_SCALE_FACTOR),
# with the window manager's frame, driven from outside with xdotool in a
# scratch folder. It always starts its own Xvfb with a window manager
# (openbox, or PRT_WM), so that it never types into the desktop it is
# started from.
# Usage: scripts/screenshots.sh [PROGRAM]   (default build/PRTintwise)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ -z "${PRT_SCREENSHOT_DISPLAY:-}" ]; then
  export PRT_SCREENSHOT_DISPLAY=1
  exec "$root/scripts/with-display.sh" bash "$0" "$@"
fi
# shellcheck source=../tests/e2e/x11_driver.sh
. "$root/tests/e2e/x11_driver.sh"

program=$(readlink -f "${1:-$root/build/PRTintwise}")
[ -x "$program" ] || die "no program $program (make build)"
out="$root/docs/screenshots"
mkdir -p "$out"

E2E_WORK=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$E2E_WORK"' EXIT
cp "$program" "$E2E_WORK/"
cp "$root/data/Readme.txt" "$E2E_WORK/"

shoot() {  # window-id name
  # Let the window reach its final size and finish painting first: a
  # dialog is placed and sized again once the window manager has framed it.
  local last= now i
  for i in $(seq 40); do
    now=$(xwininfo -id "$1" | grep -E 'Width|Height' | tr -d ' \n')
    [ "$now" = "$last" ] && break
    last=$now
    sleep 0.1
  done
  sleep 0.3
  import -frame -window "$1" "$out/$2.png"
  echo "screenshots: $2.png"
}

save_colour() {  # html name
  activate "$main"
  keys Tab Tab Tab   # from the red box to the HTML box
  type_text "$1"
  keys alt+i
  keys a
  local hozon
  hozon=$(wait_window '^色情報名前設定$')
  activate "$hozon"
  type_text "$2"
  [ "${3:-}" = shoot ] && shoot "$hozon" name-and-save
  keys Tab space
  answer=$(wait_window '^PRTintwise$')
  activate "$answer"
  keys Return
  wait_gone "$answer"
  answer=$(wait_new_window '^PRTintwise$' "$answer")
  activate "$answer"
  keys Return
  wait_gone "$answer"
  wait_gone "$hozon"
  keys shift+Tab shift+Tab shift+Tab   # back to the red box
}

(cd "$E2E_WORK" && QT_SCALE_FACTOR=1 exec ./PRTintwise) >"$E2E_WORK/program.log" 2>&1 &
pid=$!
main=$(wait_window '^PRTintwise for Windows')
activate "$main"

save_colour "#87ceeb" sky
save_colour "#ff8c00" orange shoot
save_colour "#3a7bd5" ocean

activate "$main"
keys End   # the red box has the focus; no selection in the picture
shoot "$main" main-window

keys alt+i
keys s
info=$(wait_window '^色情報読み込み$')
shoot "$info" saved-colours
keys alt+F4
wait_gone "$info"

activate "$main"
keys alt Down o
settei=$(wait_window '^ｱﾌﾟﾘｹｰｼｮﾝの設定$')
shoot "$settei" settings
keys alt+F4
wait_gone "$settei"

# The About box: the access key A belongs to two entries of the menu bar,
# so the menu bar is walked to its last entry.
activate "$main"
keys alt Left Return
about=$(wait_window '^ﾊﾞｰｼﾞｮﾝ情報$')
shoot "$about" about
keys Escape
wait_gone "$about"

activate "$main"
keys alt+F4
answer=$(wait_window '^PRTintwise$')
shoot "$answer" quit-question
keys Return
wait_exit "$pid"
pid=

# Twice the size: every text whole in its box, as at 100 %. The settings
# file goes, so that the window is placed on the screen as it is now (the
# place kept from the first run is in units of the smaller scale).
rm -f "$E2E_WORK/PRTintwise.ini"
(cd "$E2E_WORK" && QT_SCALE_FACTOR=2 exec ./PRTintwise) >>"$E2E_WORK/program.log" 2>&1 &
pid=$!
main=$(wait_window '^PRTintwise for Windows')
activate "$main"
keys End
shoot "$main" main-window-200
keys alt+i
keys s
info=$(wait_window '^色情報読み込み$')
shoot "$info" saved-colours-200
keys alt+F4
wait_gone "$info"
activate "$main"
keys alt Down o
settei=$(wait_window '^ｱﾌﾟﾘｹｰｼｮﾝの設定$')
shoot "$settei" settings-200
keys alt+F4
wait_gone "$settei"
activate "$main"
keys alt Left Return
about=$(wait_window '^ﾊﾞｰｼﾞｮﾝ情報$')
shoot "$about" about-200
keys Escape
wait_gone "$about"
activate "$main"
keys alt+F4
answer=$(wait_window '^PRTintwise$')
activate "$answer"
keys Return
wait_exit "$pid"
pid=
echo "screenshots: written to docs/screenshots/"
