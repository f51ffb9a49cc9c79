#!/usr/bin/env bash
# End-to-end on a Wayland desktop: headless sway run as an ordinary user
# (nobody, with a private runtime folder and home), with Xwayland, PipeWire
# and the desktop portal with its wlroots backend, whose colour picker runs
# `grim -g "$(slurp -p)"`: a stand-in slurp answers with a fixed point (or,
# as the real one does on Esc, with nothing and status 1). The program runs
# natively and as an X11 client through Xwayland. Checked: it starts and
# draws (its preview found in a screenshot in the start colour), picks
# through the portal take the colour the screen shows there (the menu and the
# press on the preview, the pointer a virtual one of the compositor's or,
# for the X11 client, XTEST's) and a cancel changes nothing, where no portal
# answers the message says so, the stored position
# survives a native run, a second launch with a launcher's token brings the
# first copy forward, and the program starts where only one way to the
# desktop exists (also where the way asked for has no plugin).
# Usage: wayland_story.sh PROGRAM PROTOCOLS_DIR
#   PROTOCOLS_DIR: wayland-protocols' share folder (for the token client)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

if [ "${1:-}" != --inside ]; then
  [ "$(id -u)" -eq 0 ] || { echo "wayland story: SKIPPED (needs root, to run the desktop as another user)"; exit 77; }
  program=$(readlink -f "$1")
  protocols=${2:-/usr/share/wayland-protocols}
  for tool in sway Xwayland grim wtype pipewire /usr/libexec/xdg-desktop-portal /usr/libexec/xdg-desktop-portal-wlr \
    wayland-scanner xdotool; do
    command -v "$tool" >/dev/null || { echo "wayland story: $tool missing (scripts/install-deps.sh)" >&2; exit 1; }
  done
  work=$(mktemp -d /tmp/prt-wayland.XXXXXX)
  inner=
  cleanup() {
    [ -z "$inner" ] || kill -TERM "$inner" 2>/dev/null || true
    [ -z "$inner" ] || wait "$inner" 2>/dev/null || true
    rm -rf "$work"
  }
  trap cleanup EXIT
  chmod 755 "$work"
  mkdir "$work/bin" "$work/run" "$work/home"
  cp "$program" "$here/wayland_story.sh" "$work/bin/"
  xml=$protocols/staging/xdg-activation/xdg-activation-v1.xml
  wayland-scanner client-header "$xml" "$work/xdg-activation-v1-client-protocol.h"
  wayland-scanner private-code "$xml" "$work/xdg-activation-v1-protocol.c"
  cc -O1 -I"$work" -o "$work/bin/activation_token" "$here/activation_token.c" "$work/xdg-activation-v1-protocol.c" \
    -lwayland-client
  xml=$here/wlr-virtual-pointer-unstable-v1.xml
  wayland-scanner client-header "$xml" "$work/wlr-virtual-pointer-unstable-v1-client-protocol.h"
  wayland-scanner private-code "$xml" "$work/wlr-virtual-pointer-unstable-v1-protocol.c"
  cc -O1 -I"$work" -o "$work/bin/virtual_pointer" "$here/virtual_pointer.c" \
    "$work/wlr-virtual-pointer-unstable-v1-protocol.c" -lwayland-client
  # The stand-in picker: the point in $WORK/point ("x,y"), or a cancel. It
  # notes when it was asked (the uptime in seconds).
  cat >"$work/bin/slurp" <<'EOF'
#!/bin/sh
cut -d' ' -f1 /proc/uptime >"$WORK/asked"
point=$(cat "$WORK/point" 2>/dev/null)
[ -n "$point" ] && [ "$point" != cancel ] || exit 1
echo "$point 1x1"
EOF
  chmod 755 "$work/bin"/*
  chown nobody:nogroup "$work/run" "$work/home"
  chmod 700 "$work/run"
  chmod 777 "$work"  # the cases' own files
  setpriv --reuid=nobody --regid=nogroup --clear-groups \
    env -i PATH="$work/bin:/usr/local/bin:/usr/bin:/bin" HOME="$work/home" XDG_RUNTIME_DIR="$work/run" WORK="$work" \
    LANG=C.UTF-8 CASES="${CASES:-}" PICK_WAYS="${PICK_WAYS:-}" dbus-run-session -- bash "$work/bin/wayland_story.sh" --inside \
    2>"$work/session.log" &
  inner=$!
  rc=0
  wait "$inner" || rc=$?
  inner=
  # The desktop's own chatter (the bus, the portals, the compositor) only
  # when something failed.
  if [ $rc -ne 0 ]; then
    echo "--- the session's messages:"
    tail -60 "$work/session.log"
  fi
  exit $rc
fi

# --- Inside: nobody's desktop session ---------------------------------------
export WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 XDG_CURRENT_DESKTOP=sway \
  XDG_SESSION_TYPE=wayland
BACKGROUND='#3C5A78'
# The main window stands where the compositor puts it (floating, centred):
# the desktop's background shows at the picker's point.
POINT=20,20
pids=()
failures=0 passes=0
die() { echo "wayland story: $*"; exit 1; }
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; passes=$((passes + 1)); }
end_session() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
}
trap end_session EXIT

cat >"$WORK/sway.conf" <<EOF
output * bg $BACKGROUND solid_color
output HEADLESS-1 resolution 1280x800
# Activation requests with a valid token focus the window (sway's default
# only marks it urgent), as GNOME and KDE do.
focus_on_window_activation focus
xwayland enable
EOF
sway -c "$WORK/sway.conf" >"$WORK/sway.log" 2>&1 &
pids+=("$!")
until_true() {  # seconds command...: true once the command succeeds in time
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ $SECONDS -lt "$deadline" ] || return 1
    sleep 0.1
  done
}
socket_up() { compgen -G "$XDG_RUNTIME_DIR/wayland-*.lock" >/dev/null && compgen -G "$XDG_RUNTIME_DIR/sway-ipc.*" >/dev/null; }
until_true 20 socket_up || { cat "$WORK/sway.log"; die "sway did not start"; }
WAYLAND_DISPLAY=$(basename "$(compgen -G "$XDG_RUNTIME_DIR/wayland-*.lock" | head -1)" .lock)
SWAYSOCK=$(compgen -G "$XDG_RUNTIME_DIR/sway-ipc.*" | head -1)
export WAYLAND_DISPLAY SWAYSOCK
swaymsg -q exec 'echo "$DISPLAY" >"$WORK/display"'
until_true 20 test -s "$WORK/display" || die "sway gave no X display"
X_DISPLAY=$(cat "$WORK/display")
# Xwayland starts with its first client.
until_true 20 env DISPLAY="$X_DISPLAY" xdotool getdisplaygeometry >/dev/null 2>&1 || die "Xwayland did not start"

pipewire >"$WORK/pipewire.log" 2>&1 &
pids+=("$!")
until_true 10 test -S "$XDG_RUNTIME_DIR/pipewire-0" || die "pipewire did not start"
# The portals are started by the bus when first called, in the session's
# environment (the stand-in slurp first on the PATH).
dbus-update-activation-environment WAYLAND_DISPLAY DISPLAY="$X_DISPLAY" XDG_CURRENT_DESKTOP XDG_SESSION_TYPE PATH WORK \
  SWAYSOCK XDG_RUNTIME_DIR
portal_up() {
  gdbus introspect --session --dest org.freedesktop.portal.Desktop --object-path /org/freedesktop/portal/desktop \
    2>/dev/null | grep -q org.freedesktop.portal.Screenshot
}
until_true 20 portal_up || { gdbus introspect --session --dest org.freedesktop.portal.Desktop --object-path /org/freedesktop/portal/desktop | grep interface; die "the portal did not start"; }

# --- What the compositor shows -----------------------------------------------
# The windows of the program, one line each: pid shell focused x y w h.
views() {
  swaymsg -t get_tree | python3 -c '
import json, sys
def walk(n):
    if n.get("pid") and n.get("name"):
        r = n["rect"]
        print(n["pid"], n.get("shell"), int(n.get("focused", False)), r["x"], r["y"], r["width"], r["height"], n["name"])
    for c in n.get("nodes", []) + n.get("floating_nodes", []):
        walk(c)
walk(json.load(sys.stdin))'
}
MAIN_CAPTION='PRTintwise for Windows'
# The main window of the copy with pid $1: "shell x y w h", once it is mapped.
main_view() { views | awk -v pid="$1" -v cap="$MAIN_CAPTION" '$1 == pid && index($0, cap) { print $2, $4, $5, $6, $7; exit }'; }
focused_pid() { views | awk '$3 == 1 { print $1; exit }'; }
wait_main() {  # pid: prints "shell x y w h"
  local v deadline=$((SECONDS + 20))
  until v=$(main_view "$1") && [ -n "$v" ]; do
    [ $SECONDS -lt $deadline ] || { cat "$WORK/program.log"; die "no main window of $1"; }
    sleep 0.1
  done
  echo "$v"
}
gone() { ! kill -0 "$1" 2>/dev/null; }
focus_is() { [ "$(focused_pid)" = "$1" ]; }
has_view() { views | awk -v p="$1" '$1 == p { f = 1 } END { exit !f }'; }
# Pixels of colour $2 in the rectangle "x y w h" of a fresh screenshot.
count_colour() {  # "x y w h" colour
  local x y w h
  read -r x y w h <<<"$1"
  grim -g "$x,$y ${w}x$h" "$WORK/shot.png"
  convert "$WORK/shot.png" -fill black +opaque "$2" -fill white -opaque "$2" -format '%[fx:round(mean*w*h)]' info:
}
# The preview, drawn in the current colour, is 328 x 103 pixels at 100 %.
PREVIEW_PIXELS=30000
shows_colour() { [ "$(count_colour "$1" "$2")" -ge $PREVIEW_PIXELS ]; }

folder=$WORK/folder
start_copy() {  # folder [VAR=value...]: sets copy_pid
  local dir=$1
  shift
  mkdir -p "$dir"
  cp -n "$WORK/bin/PRTintwise" "$dir/"
  (cd "$dir" && exec env "$@" ./PRTintwise) >>"$WORK/program.log" 2>&1 &
  copy_pid=$!
  pids+=("$copy_pid")
}
close_copy() {  # pid
  swaymsg -q "[pid=$1] kill" || true
  until_true 20 gone "$1" || fail "copy $1 did not end"
  local rc=0
  wait "$1" 2>/dev/null || rc=$?
  [ $rc -eq 0 ] || fail "copy $1 ended with status $rc"
}
# A settings file that asks nothing at exit, keeps the position given and
# starts in the colour #123456.
write_ini() {  # folder top left
  mkdir -p "$1"
  printf '[Appli]\r\nSet=1\r\n[Dialog]\r\nEndDialog=0\r\nKDialog=1\r\n[Window]\r\nWindowSet=1\r\nWinTop=%s\r\nWinLeft=%s\r\nRGB=0\r\nFront=0\r\n[RGB]\r\nRGB=1\r\nR=18\r\nG=52\r\nB=86\r\n' \
    "$2" "$3" >"$1/PRTintwise.ini"
}
START_COLOUR='#123456'
# wtype's keyboard exists only while it runs, and a client binds a new
# keyboard some time after it appears: the keys wait for that first.
keys() { wtype -s 400 "$@"; }
native=(env -u DISPLAY)
xwayland=(env DISPLAY="$X_DISPLAY")

# --- The cases ----------------------------------------------------------------
# CASES (default all): the numbers of the cases to run, e.g. CASES="2 4".
wanted() { [ -z "${CASES:-}" ] || [[ " $CASES " == *" $1 "* ]]; }
# 1. Each way to the desktop alone, and the way asked for without its plugin:
#    the program starts, in the way expected, and draws its preview.
if wanted 1; then
# Qt's plugins as a machine without qt6-wayland has them, for a copy whose
# qt.conf names them.
qt_plugins=$(dirname "$(dirname "$(compgen -G '/usr/lib/*/qt6/plugins/platforms/libqxcb.so' | head -1)")")
plugins=$WORK/plugins-without-wayland
mkdir -p "$plugins/platforms"
for p in "$qt_plugins"/*; do [ "$(basename "$p")" = platforms ] || ln -s "$p" "$plugins/"; done
for p in "$qt_plugins"/platforms/*.so; do
  case $(basename "$p") in libqwayland*) ;; *) ln -s "$p" "$plugins/platforms/" ;; esac
done
while IFS='|' read -r what shell vars; do
  dir=$WORK/way-$shell-$RANDOM
  write_ini "$dir" 0 0
  case $vars in *NO_WAYLAND_PLUGIN*) printf '[Paths]\nPlugins=%s\n' "$plugins" >"$dir/qt.conf" ;; esac
  # shellcheck disable=SC2086 # the case's variables, one word each
  start_copy "$dir" $vars
  view=$(wait_main "$copy_pid")
  if [ "${view%% *}" = "$shell" ]; then pass "$what: runs as $shell"; else fail "$what: runs as ${view%% *}, not $shell"; fi
  if shows_colour "${view#* }" "$START_COLOUR"; then pass "$what: draws"; else fail "$what: no preview in $START_COLOUR"; fi
  close_copy "$copy_pid"
done <<EOF
only a Wayland display|xdg_shell|-u DISPLAY
only an X display|xwayland|-u WAYLAND_DISPLAY DISPLAY=$X_DISPLAY
a Wayland desktop with both|xwayland|DISPLAY=$X_DISPLAY
native Wayland asked for|xdg_shell|DISPLAY=$X_DISPLAY QT_QPA_PLATFORM=wayland
Wayland asked for, its plugin missing|xwayland|DISPLAY=$X_DISPLAY QT_QPA_PLATFORM=wayland NO_WAYLAND_PLUGIN=1
EOF
fi

# No way reaches a desktop (a Wayland display that is not there, no X
# display): a plain refusal with Qt's reason, not an abort.
if wanted 1; then
  dir=$WORK/no-desktop
  write_ini "$dir" 0 0
  cp "$WORK/bin/PRTintwise" "$dir/"
  rc=0
  (cd "$dir" && env -u DISPLAY WAYLAND_DISPLAY=no-such-display ./PRTintwise) >"$WORK/no-desktop.log" 2>&1 || rc=$?
  if [ $rc -eq 1 ] && grep -q 'platform plugin' "$WORK/no-desktop.log"; then pass "no desktop at all: refused with status 1"
  else fail "no desktop at all: status $rc"; fi
fi

# 2. The eyedropper through the portal, natively and as an X11 client: the
#    press on the preview (the picker opens at the release) and the menu pick
#    take the colour the screen shows at the picker's point; a cancelled pick
#    leaves the colour as it was.
# The preview: where the start colour is drawn, less a margin ("x y w h").
find_preview() {  # window rect
  local x y w h box
  read -r x y w h <<<"$1"
  grim -g "$x,$y ${w}x$h" "$WORK/shot.png"
  box=$(convert "$WORK/shot.png" -fill black +opaque "$START_COLOUR" -fill white -opaque "$START_COLOUR" -trim \
    -format '%w %h %X %Y' info:)
  read -r w h bx by <<<"$box"
  echo $((x + ${bx#+} + 4)) $((y + ${by#+} + 4)) $((w - 8)) $((h - 8))
}
preview_shows() {  # colour: every pixel of the preview in that colour
  local x y w h
  read -r x y w h <<<"$preview"
  [ "$(count_colour "$preview" "$1")" -eq $((w * h)) ]
}
screen_colour() {  # x y: "#RRGGBB" of that pixel
  grim -g "$1,$2 1x1" "$WORK/pixel.png"
  local c
  c=$(convert "$WORK/pixel.png" -format '#%[hex:p{0,0}]' info:)
  echo "${c:0:7}"
}
# Where nothing can read the screen (a session bus without the portal), the
# pick says so in its message, and the colour stays. Keyed with XTEST, so
# before wtype has given Xwayland its keymap.
if wanted 2; then
  dir=$WORK/pick-unavailable
  write_ini "$dir" 0 0
  start_copy "$dir" DISPLAY="$X_DISPLAY" DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent
  view=$(wait_main "$copy_pid")
  until_true 10 focus_is "$copy_pid" || fail "unavailable: the main window has no focus"
  preview=$(find_preview "${view#* }")
  env DISPLAY="$X_DISPLAY" xdotool key alt+i p
  message_shown() { views | awk -v p="$copy_pid" '$1 == p && $NF == "PRTintwise" { f = 1 } END { exit !f }'; }
  if until_true 10 message_shown; then pass "unavailable: the message is shown"
  else fail "unavailable: no message"; fi
  env DISPLAY="$X_DISPLAY" xdotool key Return
  until_true 10 eval '! message_shown' || fail "unavailable: the message stays"
  if preview_shows "$START_COLOUR"; then pass "unavailable: the colour stays"; else fail "unavailable: the colour changed"; fi
  close_copy "$copy_pid"
fi

wanted 2 && for way in ${PICK_WAYS:-xwayland native}; do
  dir=$WORK/pick-$way
  write_ini "$dir" 0 0
  if [ $way = native ]; then start_copy "$dir" -u DISPLAY; else start_copy "$dir" DISPLAY="$X_DISPLAY"; fi
  view=$(wait_main "$copy_pid")
  until_true 10 focus_is "$copy_pid" || fail "$way: the main window has no focus"
  preview=$(find_preview "${view#* }")
  preview_shows "$START_COLOUR" || fail "$way: no preview found"
  if [ $way = native ]; then pick_by_menu() { keys -M alt i -m alt p; }
  # wtype's Alt does not reach X11 clients here, and once wtype has run
  # Xwayland has its keymap: the X11 client goes first, keyed with XTEST.
  else pick_by_menu() { env DISPLAY="$X_DISPLAY" xdotool key alt+i p; }; fi
  # The press on the preview: through the X server for the X11 client, a
  # virtual pointer of the compositor's for the native one.
  # The desktop's picker wants a click of its own, which a held button would
  # give to our window: it must open only once the button is up (the button
  # is held for a second, the picker notes when it was asked).
  echo "$POINT" >"$WORK/point"
  rm -f "$WORK/asked"
  read -r px py pw ph <<<"$preview"
  if [ $way = xwayland ]; then
    env DISPLAY="$X_DISPLAY" xdotool mousemove $((px + pw / 2)) $((py + ph / 2)) mousedown 1 sleep 1
    released=$(cut -d' ' -f1 /proc/uptime)
    env DISPLAY="$X_DISPLAY" xdotool mouseup 1
  else
    released=$(virtual_pointer $((px + pw / 2)) $((py + ph / 2)) 1280 800 1000)
  fi
  if until_true 10 preview_shows "$BACKGROUND"; then pass "$way: a press on the preview takes $BACKGROUND"
  else fail "$way: a press on the preview did not take $BACKGROUND"; fi
  asked=$(cat "$WORK/asked" 2>/dev/null || echo none)
  if awk -v a="$asked" -v r="$released" 'BEGIN { exit !(a != "none" && a + 0 >= r + 0) }'; then
    pass "$way: the picker opens at the release"
  else fail "$way: the picker was asked at $asked, before the release at $released"; fi
  # The menu pick takes a pixel of the window's own face (the corner).
  read -r x y w h <<<"${view#* }"
  face=$(screen_colour $((x + 3)) $((y + h - 3)))
  echo "$((x + 3)),$((y + h - 3))" >"$WORK/point"
  pick_by_menu
  if until_true 10 preview_shows "$face"; then pass "$way: the menu pick takes $face"
  else fail "$way: the menu pick did not take $face"; fi
  echo cancel >"$WORK/point"
  pick_by_menu
  sleep 1  # the cancel shows nothing: time for a wrong colour to appear
  if preview_shows "$face"; then pass "$way: a cancelled pick changes nothing"
  else fail "$way: a cancelled pick changed the colour"; fi
  close_copy "$copy_pid"
done

# 3. The stored position survives a native run; the rest is saved as usual.
if wanted 3; then
dir=$WORK/position
write_ini "$dir" 1234.5 -70
sed -i 's/^R=18/R=18abc/' "$dir/PRTintwise.ini"
start_copy "$dir" -u DISPLAY
wait_main "$copy_pid" >/dev/null
# Past the second in which the program still reports the place it asked for
# (a window manager may place a window late); then only the window speaks.
sleep 2
close_copy "$copy_pid"
saved=$(tr -d '\r' <"$dir/PRTintwise.ini")
if grep -qx 'WinTop=1234.5' <<<"$saved" && grep -qx 'WinLeft=-70' <<<"$saved"; then pass "native: the stored position stays"
else fail "native: the stored position was overwritten: $(grep '^Win' <<<"$saved" | tr '\n' ' ')"; fi
if grep -qx 'R=18' <<<"$saved"; then pass "native: the rest is saved"; else fail "native: the settings were not saved"; fi
fi

# 4. A second launch brings the first copy forward: another window holds the
#    focus (a copy from another folder), the second copy is refused, its
#    message answered, and the first copy's main window has the focus.
wanted 4 && for way in native xwayland; do
  first_dir=$WORK/forward-$way other_dir=$WORK/forward-other-$way
  write_ini "$first_dir" 0 0
  write_ini "$other_dir" 0 0
  if [ $way = native ]; then env_of_way=(-u DISPLAY); else env_of_way=(DISPLAY="$X_DISPLAY"); fi
  start_copy "$first_dir" "${env_of_way[@]}"
  first=$copy_pid
  wait_main "$first" >/dev/null
  start_copy "$other_dir" "${env_of_way[@]}"
  other=$copy_pid
  wait_main "$other" >/dev/null
  until_true 10 focus_is "$other" || fail "$way: the other window never had the focus"
  token=$(activation_token org.prtintwise.PRTintwise)
  start_copy "$first_dir" "${env_of_way[@]}" XDG_ACTIVATION_TOKEN="$token"
  refused=$copy_pid
  until_true 20 has_view "$refused" ||
    fail "$way: the refused copy showed no message"
  until_true 10 focus_is "$refused" || fail "$way: the refused copy's message has no focus"
  keys -k Return
  until_true 20 gone "$refused" || fail "$way: the refused copy did not end"
  if until_true 10 focus_is "$first"; then pass "$way: the first copy comes forward"
  else fail "$way: the focus stays with $(focused_pid), not the first copy $first"; fi
  close_copy "$other"
  close_copy "$first"
done

echo "wayland story: $passes passed, $failures failed"
[ $failures -eq 0 ]
