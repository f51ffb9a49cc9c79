#!/usr/bin/env bash
# End-to-end: colours taken from the screen. The root window is painted one
# colour and a test window shows known pixels (pattern_window: the pixel
# (dx, dy) from its corner is R = 0x40 + dx, G = 0x80 + dy, B = 0x20); the
# program picks through its menu entry and through the drag from the
# preview, the arrow keys nudge onto neighbouring pixels, Esc and the right
# button change nothing, and at 200 % the pixel is still the one under the
# pointer. The pattern is another program's window: the pointer over it is the
# dropper and the pick's clicks never reach it. Every result is read through
# the copy commands.
# Usage (on a display with a window manager, see scripts/with-display.sh):
#   eyedropper.sh PATTERN_WINDOW PROGRAM [RUNNER...]
#   e.g. eyedropper.sh build/tests/e2e/pattern_window build/PRTintwise
#   or   eyedropper.sh tests/e2e/pattern_window.cpp PRTintwise.exe wine (built here)
# SCALED_ENV names the environment of the 200 % run (default the Qt one).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=x11_driver.sh
. "$here/x11_driver.sh"

pattern=$(readlink -f "$1")
program=$(readlink -f "$2")
shift 2
runner=("$@")
SCALED_ENV=${SCALED_ENV:-QT_SCALE_FACTOR=2}
# Wine takes its scale from the prefix's LogPixels, which is put back to
# 96 dpi however the story ends.
WINE_STORY=0
[ "${runner[0]:-}" = wine ] && WINE_STORY=1

E2E_WORK=$(mktemp -d)
# A cross build has no X client of its own: the test window is built here.
if [ "${pattern%.cpp}" != "$pattern" ]; then
  c++ -O1 -o "$E2E_WORK/pattern_window" "$pattern" -lxcb || die "cannot build $pattern"
  pattern="$E2E_WORK/pattern_window"
fi
folder="$E2E_WORK/PRTintwise folder"
mkdir "$folder"
cp "$program" "$folder/"
exe="$folder/$(basename "$program")"
story_cleanup() {
  xsetroot -def 2>/dev/null || true
  if [ $WINE_STORY = 1 ]; then set_wine_dpi 96; fi
}
set_wine_dpi() {
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1 </dev/null
}
trap end_story EXIT

ROOT_COLOUR='#3C5A78'
PX=1100 PY=800
xsetroot -solid "$ROOT_COLOUR"
PATTERN_LOG="$E2E_WORK/pattern-presses.log"
: >"$PATTERN_LOG"
"$pattern" $PX $PY "$PATTERN_LOG" &
pids+=("$!")
no_press_reached_the_pattern() {  # what
  [ ! -s "$PATTERN_LOG" ] || die "$1: the pattern window heard $(tr '\n' ' ' <"$PATTERN_LOG")"
}

pattern_html() { printf '#%02X%02X20' $((0x40 + $1)) $((0x80 + $2)); }
pattern_rgb() { printf 'RGB(%d, %d, 32)' $((0x40 + $1)) $((0x80 + $2)); }

start_program() {  # [VAR=value...]
  (cd "$E2E_WORK" && exec env "$@" "${runner[@]}" "$exe") >>"$E2E_WORK/program.log" 2>&1 &
  pids+=("$!")
  program_pid=$!
  main=$(wait_window "$MAIN")
  activate "$main"
}

# R is shared by two entries of the drop-down: the first is highlighted, Enter runs it.
copy_html() { clipboard_mark; keys alt+c h; expect_clipboard "$1" "$2 (HTML)"; }
copy_rgb() { clipboard_mark; keys alt+c r Return; expect_clipboard "$1" "$2 (RGB)"; }

# The pointer's shape is the dropper's (32 x 32 at 100 %, its tip at 2, 29),
# wherever it stands.
pointer_is_dropper() {  # what
  python3 - "$1" <<'PY' || die "$1: the pointer is not the dropper"
import ctypes, sys
class Image(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short), ("width", ctypes.c_ushort),
                ("height", ctypes.c_ushort), ("xhot", ctypes.c_ushort), ("yhot", ctypes.c_ushort),
                ("serial", ctypes.c_ulong), ("pixels", ctypes.c_void_p), ("atom", ctypes.c_ulong),
                ("name", ctypes.c_char_p)]
x = ctypes.cdll.LoadLibrary("libX11.so.6")
xf = ctypes.cdll.LoadLibrary("libXfixes.so.3")
x.XOpenDisplay.restype = ctypes.c_void_p
xf.XFixesGetCursorImage.restype = ctypes.POINTER(Image)
xf.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]
d = x.XOpenDisplay(None)
i = xf.XFixesGetCursorImage(d).contents
print(f"{sys.argv[1]}: pointer {i.width}x{i.height}, tip {i.xhot},{i.yhot}")
sys.exit(0 if (i.width, i.height, i.xhot, i.yhot) == (32, 32, 2, 29) else 1)
PY
}
# The magnifier: a mapped top-level of its size (88 x 106 at 100 %, 110 x 133
# at 125 %, 132 x 159 at 150 %, 176 x 212 at 200 %).
MAGNIFIER_SIZES='88x106|110x133|132x159|176x212'
# The magnifier of a size: "ID X Y" once it is mapped.
magnifier_of() {  # WxH
  local id
  for id in $(xwininfo -root -children 2>/dev/null | grep -E " $1\+" | grep -oE '^ *0x[0-9a-f]+'); do
    xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' || continue
    xwininfo -id "$id" | awk -v id="$id" '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print id, x, y}'
    return 0
  done
  return 1
}
# Waits until the magnifier of a size stands at X Y.
magnifier_at() {  # WxH x y what
  local deadline=$((SECONDS + E2E_TIMEOUT)) id x y
  while :; do
    if read -r id x y < <(magnifier_of "$1") && [ "$x" = "$2" ] && [ "$y" = "$3" ]; then
      echo "ok: $4 (magnifier $1 at $x,$y)"
      return 0
    fi
    [ $SECONDS -lt $deadline ] || die "$4: the magnifier $1 stands at ${x:-nowhere},${y:-}, expected $2,$3"
    sleep 0.05
  done
}
# The ink of the code under the magnifier's pixels: "WIDTH HEIGHT".
code_ink() {  # WxH text-height
  local id x y w=${1%x*}
  read -r id x y < <(magnifier_of "$1") || die "no magnifier $1"
  import -window root "$E2E_WORK/magnifier.png"
  [ -z "${MAGNIFIER_SHOTS:-}" ] || convert "$E2E_WORK/magnifier.png" -crop "$1+$x+$y" +repage "$MAGNIFIER_SHOTS/magnifier-$1.png"
  convert "$E2E_WORK/magnifier.png" -crop "$((w - 4))x$(($2 - 2))+$((x + 2))+$((y + w + 1))" +repage \
    -colorspace gray -threshold 50% -negate -trim -format '%w %h\n' info:
}
magnifier_shown() {
  local id
  for id in $(xwininfo -root -children 2>/dev/null | grep -E " ($MAGNIFIER_SIZES)\\+" | grep -oE '^ *0x[0-9a-f]+'); do
    xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' && return 0
  done
  return 1
}
# The magnifier has followed the pointer to X Y: it stands beside it. Keys
# sent sooner could find the program still reading the pointer's last place
# (Wine answers for its last processed move), which no user outpaces.
magnifier_near() {  # x y what
  local deadline=$((SECONDS + E2E_TIMEOUT)) id x y
  while :; do
    for id in $(xwininfo -root -children 2>/dev/null | grep -E " ($MAGNIFIER_SIZES)\\+" | grep -oE '^ *0x[0-9a-f]+'); do
      eval "$(xwininfo -id "$id" | awk '/Absolute upper-left X/ {print "x=" $4} /Absolute upper-left Y/ {print "y=" $4}')"
      if [ $((x > $1 ? x - $1 : $1 - x)) -le 260 ] && [ $((y > $2 ? y - $2 : $2 - y)) -le 260 ]; then return 0; fi
    done
    [ $SECONDS -lt $deadline ] || die "$3: the magnifier never followed the pointer to $1,$2"
    sleep 0.05
  done
}
# Under Wine a menu pick holds no X grab: the magnifier tells it is on.
wait_pick() {  # what
  local deadline=$((SECONDS + E2E_TIMEOUT))
  until magnifier_shown && { [ $WINE_STORY = 1 ] || pointer_grabbed; }; do
    [ $SECONDS -lt $deadline ] || die "$1: the pick never began"
    sleep 0.05
  done
}
# A window that has only just come up may miss the menu's keys (Wine, at
# 200 %): they are sent again, with the menu closed first, a few times.
pick_from_menu() {  # what
  local try deadline
  for try in 1 2 3; do
    keys alt+i p
    deadline=$((SECONDS + 3))
    until magnifier_shown && { [ $WINE_STORY = 1 ] || pointer_grabbed; }; do
      [ $SECONDS -lt $deadline ] || break
      sleep 0.05
    done
    magnifier_shown && return 0
    keys Escape Escape
  done
  die "$1: the pick never began"
}

# The preview's rectangle, found by a colour no other part of the window shows.
preview_centre() {  # colour
  local shot="$E2E_WORK/preview.png" X Y WIDTH HEIGHT SCREEN WINDOW geo
  eval "$(xdotool getwindowgeometry --shell "$main")"
  import -window root "$shot"
  geo=$(convert "$shot" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage -alpha off -fill black +opaque "$1" \
        -fill white -opaque "$1" -trim -format '%w %h %X %Y' info:)
  read -r w h ox oy <<<"$geo"
  [ "$w" -gt 20 ] && [ "$h" -gt 20 ] || die "no preview of $1 found"
  echo "$((X + ${ox#+} + w / 2)) $((Y + ${oy#+} + h / 2))"
}

# --- 100 % ---------------------------------------------------------------------
start_program

# Through the menu, onto the bare desktop, taken by a click.
pick_from_menu "menu pick on the desktop"
xdotool mousemove 700 150
magnifier_near 700 150 "menu pick on the desktop"
pointer_is_dropper "over the desktop"
xdotool click 1
wait_pick_end "menu pick on the desktop"
copy_rgb "RGB(60, 90, 120)" "a click on the desktop"
copy_html "$ROOT_COLOUR" "a click on the desktop"

# Onto the pattern, nudged by the arrows, taken by Enter and by a click.
pick_from_menu "nudged pick"
xdotool mousemove $((PX + 10)) $((PY + 20))
magnifier_near $((PX + 10)) $((PY + 20)) "nudged pick"
read -r ink_100 _ < <(code_ink 88x106 18)
keys Right shift+Down Left Left Up Return
wait_pick_end "nudged pick"
copy_html "$(pattern_html 9 29)" "nudged by one and ten pixels, Enter"
copy_rgb "$(pattern_rgb 9 29)" "nudged by one and ten pixels, Enter"
pick_from_menu "nudged click"
xdotool mousemove $((PX + 30)) $((PY + 40))
magnifier_near $((PX + 30)) $((PY + 40)) "nudged click"
keys shift+Right Down
pointer_is_dropper "over another program's window"
xdotool click 1
wait_pick_end "nudged click"
copy_html "$(pattern_html 40 41)" "nudged, then a click on another program's window"
no_press_reached_the_pattern "a click that took its pixel"

# A half-typed code stays yellow and as typed through a cancelled pick that
# lasts longer than the window system's deactivation delay: the window's
# focus never moved.
keys Tab Tab Tab
type_text "#12"
pick_from_menu "Esc"
xdotool mousemove $((PX + 3)) $((PY + 3))
sleep 0.6
keys Escape
wait_pick_end "Esc"
copy_html "#12" "Esc changed nothing"
pick_from_menu "right button"
xdotool mousemove $((PX + 4)) $((PY + 4))
sleep 0.6
xdotool click 3
wait_pick_end "right button"
copy_html "#12" "the right button changed nothing"
no_press_reached_the_pattern "the right button over another program's window"
copy_rgb "$(pattern_rgb 40 41)" "the boxes kept the last pick"

# The drag from the preview: pressed there, released over the pattern.
keys BackSpace BackSpace BackSpace
type_text "#010203"
read -r cx cy <<<"$(preview_centre '#010203')"
xdotool mousemove "$cx" "$cy" mousedown 1
wait_pick "drag from the preview"
for step in 1 2 3 4; do
  xdotool mousemove $((cx + (PX + 5 - cx) * step / 4)) $((cy + (PY + 7 - cy) * step / 4))
done
xdotool mouseup 1
wait_pick_end "drag from the preview"
copy_rgb "$(pattern_rgb 5 7)" "dragged from the preview"
copy_html "$(pattern_html 5 7)" "dragged from the preview"

# The right button during a drag cancels it; the release then takes nothing.
xdotool mousemove "$cx" "$cy" mousedown 1
wait_pick "cancelled drag"
xdotool mousemove $((PX + 50)) $((PY + 50)) click 3 mouseup 1
wait_pick_end "cancelled drag"
copy_html "$(pattern_html 5 7)" "a drag cancelled by the right button"

kill "$program_pid"
wait_exit "$program_pid"
wait_gone "$main"
scaled_env=($SCALED_ENV)
if [ $WINE_STORY = 1 ]; then
  set_wine_dpi 192 || die "cannot set the prefix's LogPixels"
  scaled_env=(PRT_SCALE=200)
fi

# --- 200 % ---------------------------------------------------------------------
# The window system's own pixels still: the pattern is drawn unscaled. A
# fresh folder, so that the larger window starts centred on the screen.
mkdir "$E2E_WORK/scaled"
cp "$program" "$E2E_WORK/scaled/"
exe="$E2E_WORK/scaled/$(basename "$program")"
start_program "${scaled_env[@]}"
pick_from_menu "200 %"
xdotool mousemove $((PX + 20)) $((PY + 33))
magnifier_near $((PX + 20)) $((PY + 33)) "200 %"
read -r ink _ < <(code_ink 176x212 36)
[ $((ink * 10)) -ge $((ink_100 * 18)) ] || die "at 200 %: the code is $ink pixels wide, $ink_100 at 100 %"
keys Right Return
wait_pick_end "200 %"
copy_html "$(pattern_html 21 33)" "at 200 %, nudged by one device pixel"
read -r cx cy <<<"$(preview_centre "$(pattern_html 21 33)")"
xdotool mousemove "$cx" "$cy" mousedown 1
wait_pick "drag at 200 %"
xdotool mousemove 600 300 mousemove $((PX + 62)) $((PY + 1))
xdotool mouseup 1
wait_pick_end "drag at 200 %"
copy_html "$(pattern_html 62 1)" "dragged at 200 %"

# --- 125 % and 150 % -------------------------------------------------------------
# At a fractional scale the magnifier has that scale's own size and gap, not
# those of the nearest whole scale: it touches the screen's right and bottom
# edges where it just fits, flips one pixel further on, and never leaves the
# screen; its code is drawn at that scale.
read -r SW SH < <(xwininfo -root | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}')
fractional() {  # percent WxH gap text-height
  local pc=$1 size=$2 gap=$3 text=$4 w=${2%x*} h=${2#*x} fx fy ink
  kill "$program_pid"
  wait_exit "$program_pid"
  wait_gone "$main"
  mkdir "$E2E_WORK/at-$pc"
  cp "$program" "$E2E_WORK/at-$pc/"
  exe="$E2E_WORK/at-$pc/$(basename "$program")"
  if [ $WINE_STORY = 1 ]; then
    set_wine_dpi $((96 * pc / 100)) || die "cannot set the prefix's LogPixels"
    start_program
  else
    start_program "QT_SCALE_FACTOR=$(awk -v p="$pc" 'BEGIN {print p / 100}')"
  fi
  pick_from_menu "$pc %"
  fx=$((SW - gap - w)) fy=$((SH - gap - h))
  xdotool mousemove $fx $fy
  magnifier_at "$size" $((SW - w)) $((SH - h)) "at $pc %, where it just fits"
  xdotool mousemove $((fx + 1)) $((fy + 1))
  magnifier_at "$size" $((fx + 1 - gap - w)) $((fy + 1 - gap - h)) "at $pc %, a pixel further"
  xdotool mousemove $((SW - 1)) $((SH - 1))
  magnifier_at "$size" $((SW - 1 - gap - w)) $((SH - 1 - gap - h)) "at $pc %, in the corner"
  read -r ink _ < <(code_ink "$size" "$text")
  [ $((ink * 100)) -ge $((ink_100 * pc * 9 / 10)) ] ||
    die "at $pc %: the code is $ink pixels wide, $ink_100 at 100 %"
  echo "ok: at $pc %, the code $ink pixels wide ($ink_100 at 100 %)"
  keys Escape
  wait_pick_end "$pc %"
}
fractional 125 110x133 25 23
fractional 150 132x159 30 27
echo "eyedropper story: all passed"
