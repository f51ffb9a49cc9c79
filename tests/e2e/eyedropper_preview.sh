#!/usr/bin/env bash
# End-to-end: a press on the preview that never leaves it takes nothing. On a
# 16-bit screen the preview's own pixels are not the colour it stands for
# (#FF0080 is drawn as #FF0083 there), so taking them would change the
# colour. A tap (press and release together, as a touchpad or xdotool click
# sends them) ends its pick at once: the click after it, on the desktop, takes
# nothing, and the keys reach the window again. A taken colour leaves a code
# left yellow in the HTML box yellow.
# Usage (on a 16-bit display with a window manager, PRT_DEPTH=16
# scripts/with-display.sh):
#   eyedropper_preview.sh PROGRAM [RUNNER...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=x11_driver.sh
. "$here/x11_driver.sh"
begin_story "$@"
trap end_story EXIT
story_cleanup() { xsetroot -def 2>/dev/null || true; }

[ "$(xwininfo -root | awk '/Depth:/ {print $2}')" = 16 ] || die "needs a 16-bit screen"
# Exact in 16 bits, and no colour of the window.
ROOT_COLOUR='#00FFFF'
xsetroot -solid "$ROOT_COLOUR"

folder="$E2E_WORK/PRTintwise folder"
mkdir "$folder"
cp "$program" "$folder/"
(cd "$E2E_WORK" && exec "${runner[@]}" "$folder/$(basename "$program")") >>"$E2E_WORK/program.log" 2>&1 &
pids+=("$!")
main=$(wait_window "$MAIN")
activate "$main"
wait_ready "$main"

copy_html() { activate "$main"; clipboard_mark; keys alt+c h; expect_clipboard "$1" "$2"; }
magnifier_shown() {
  local id
  for id in $(xwininfo -root -children 2>/dev/null | grep -E ' 88x106\+' | grep -oE '^ *0x[0-9a-f]+'); do
    xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' && return 0
  done
  return 1
}
wait_magnifier() {  # what
  local deadline=$((SECONDS + E2E_TIMEOUT))
  until magnifier_shown; do
    [ $SECONDS -lt $deadline ] || die "$1: the pick never began"
    sleep 0.05
  done
}
# The preview, found by its colour as the 16-bit screen draws it.
preview_centre() {
  local shot="$E2E_WORK/preview.png" X Y WIDTH HEIGHT SCREEN WINDOW geo w h ox oy
  eval "$(xdotool getwindowgeometry --shell "$main")"
  import -window root "$shot"
  geo=$(convert "$shot" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage -alpha off -fuzz 3% -fill black \
        +opaque '#FF0080' -fill white -opaque '#FF0080' -trim -format '%w %h %X %Y' info:)
  read -r w h ox oy <<<"$geo"
  [ "$w" -gt 20 ] && [ "$h" -gt 20 ] || die "no preview found"
  echo "$((X + ${ox#+} + w / 2)) $((Y + ${oy#+} + h / 2))"
}

keys Tab Tab Tab
type_text "#FF0080"
copy_html "#FF0080" "the colour typed"
read -r cx cy <<<"$(preview_centre)"

# A tap on the preview, then a click on the bare desktop.
xdotool mousemove "$cx" "$cy" click 1
xdotool mousemove 700 150 click 1
! pointer_grabbed || die "a tap on the preview left the pointer grabbed"
copy_html "#FF0080" "a tap on the preview, then a click on the desktop"
! magnifier_shown || die "a tap on the preview left the magnifier up"

# Pressed on the preview, moved about on it, released there.
xdotool mousemove "$cx" "$cy" mousedown 1
wait_magnifier "held on the preview"
xdotool mousemove $((cx + 30)) $((cy + 10)) mousemove $((cx - 20)) $((cy - 5))
xdotool mouseup 1
wait_pick_end "held on the preview"
copy_html "#FF0080" "released on the preview"

# A code left yellow, then a drag onto the desktop: the colour is taken and
# the box stays yellow.
activate "$main"
keys Tab Tab Tab Tab End BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace
type_text "#AB"
keys Tab
expect_pixels "$main" '#FFFF00' 0 at-least 300 "a half-typed code is yellow"
xdotool mousemove "$cx" "$cy" mousedown 1
wait_magnifier "dragged to the desktop"
xdotool mousemove 400 100 mousemove 700 150
xdotool mouseup 1
wait_pick_end "dragged to the desktop"
copy_html "$ROOT_COLOUR" "dragged to the desktop"
expect_pixels "$main" '#FFFF00' 0 at-least 300 "the code's box stays yellow through a taken colour"
echo "eyedropper preview story: all passed"
