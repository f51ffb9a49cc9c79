#!/usr/bin/env bash
# The Windows program's frames under a real window manager, as Wine hands
# them over: the main window may be minimised, no window may be maximised or
# resized, and switching always-on-top on changes none of that. A dialog that
# the window manager minimises anyway comes back when its owner is activated.
# Every window is found by its Japanese title, which takes a real ja_JP.UTF-8
# locale on both sides.
# openbox draws its own buttons and ignores the minimise and maximise bits
# of these hints for them, offering minimise on every window; under it, what
# is checked is what the program hands over, and that a dialog minimised
# this way is not lost. xfwm4 follows the hints, so there the window
# manager's own list of allowed actions is held to them too.
# Usage (on a display with openbox or xfwm4, WINEPREFIX set):
#   window_frames.sh build-win/PRTintwise.exe
set -euo pipefail
exe=$(readlink -f "$1")
[ -f "$exe" ] || { echo "window_frames: no program $1" >&2; exit 1; }
export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
work=$(mktemp -d)
pid=
cleanup() { [ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
die() { echo "window_frames: $*" >&2; exit 1; }

MAIN='^PRTintwise for Windows   Version 1\.00$'
wm_check=$(xprop -root _NET_SUPPORTING_WM_CHECK | awk '{print $NF}')
wm_name=$(xprop -id "$wm_check" _NET_WM_NAME 2>/dev/null | sed 's/.*= //')
find_window() {  # title regex [tenths of a second] -> window id, once it is mapped
  local w
  for _ in $(seq "${2:-100}"); do
    w=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -1)
    [ -n "$w" ] && { echo "$w"; return 0; }
    sleep 0.1
  done
  return 1
}
wait_gone() { for _ in $(seq 100); do xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0; sleep 0.1; done; die "$2 did not close"; }
active_is() { for _ in $(seq 50); do [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ] && return 0; sleep 0.1; done; return 1; }

# MWM function and decoration bits, as Wine derives them from the styles.
FUNC_RESIZE=0x2 FUNC_MINIMIZE=0x8 FUNC_MAXIMIZE=0x10 DECOR_MINIMIZE=0x20 DECOR_MAXIMIZE=0x40
check_frame() {  # window, its name, 1 if it has a minimise button, 1 if always on top (- for either)
  local w=$1 name=$2 min=$3 above=$4 hints funcs decor allowed state
  hints=$(xprop -id "$w" _MOTIF_WM_HINTS) || die "$name: no _MOTIF_WM_HINTS"
  funcs=$(echo "$hints" | awk -F'= ' '{print $2}' | cut -d, -f2)
  decor=$(echo "$hints" | awk -F'= ' '{print $2}' | cut -d, -f3)
  (( (funcs & FUNC_MAXIMIZE) == 0 && (decor & DECOR_MAXIMIZE) == 0 )) || die "$name may be maximised: $hints"
  (( (funcs & FUNC_RESIZE) == 0 )) || die "$name may be resized: $hints"
  if [ "$min" = 1 ]; then
    (( (funcs & FUNC_MINIMIZE) && (decor & DECOR_MINIMIZE) )) || die "$name has no minimise button: $hints"
  else
    (( (funcs & FUNC_MINIMIZE) == 0 && (decor & DECOR_MINIMIZE) == 0 )) || die "$name has a minimise button: $hints"
  fi
  allowed=$(xprop -id "$w" _NET_WM_ALLOWED_ACTIONS)
  case "$allowed" in *MAXIMIZE*|*RESIZE*) die "$name: the window manager allows $allowed";; esac
  if [ "$min" = 1 ]; then
    case "$allowed" in *_MINIMIZE*) ;; *) die "$name: no minimise in $allowed";; esac
  elif [ "$wm_name" != '"Openbox"' ]; then
    case "$allowed" in *_MINIMIZE*) die "$name: $wm_name allows minimising it: $allowed";; esac
  fi
  state=$(xprop -id "$w" _NET_WM_STATE)
  if [ "$above" = - ]; then
    :
  elif [ "$above" = 1 ]; then
    case "$state" in *_NET_WM_STATE_ABOVE*) ;; *) die "$name is not on top: $state";; esac
  else
    case "$state" in *_NET_WM_STATE_ABOVE*) die "$name is on top: $state";; esac
  fi
  echo "ok: $name under $wm_name (min=$min, on top=$above)"
}

# Opens a dialog from the main window's menu by its keys, checks its frame
# and closes it with the window manager's close (Alt+F4).
check_dialog() {  # title regex, name, on top, keys...
  local title=$1 name=$2 above=$3 d
  shift 3
  xdotool windowactivate --sync "$main" >/dev/null 2>&1 || true
  active_is "$main" || die "the main window is not active before $name"
  xdotool key --delay 150 "$@"
  d=$(find_window "$title") || die "$name did not open (keys $*)"
  active_is "$d" || die "$name is not active"
  check_frame "$d" "$name" 0 "$above"
  xdotool key alt+F4
  wait_gone "$title" "$name"
}

run() {  # Front value: 0 or 1
  local front=$1
  rm -rf "$work/app"
  mkdir -p "$work/app"
  cp "$exe" "$work/app/"
  printf '[Appli]\r\nSet=1\r\n[Dialog]\r\nEndDialog=1\r\nKDialog=1\r\n[Window]\r\nWindowSet=0\r\nWinTop=0\r\nWinLeft=0\r\nRGB=0\r\nFront=%s\r\n[RGB]\r\nRGB=0\r\nR=0\r\nG=0\r\nB=0\r\n' \
    "$front" >"$work/app/PRTintwise.ini"
  (cd "$work/app" && exec wine PRTintwise.exe </dev/null >/dev/null 2>&1) &
  pid=$!
  main=$(find_window "$MAIN" 300) || die "the main window did not show"
  check_frame "$main" frmMain 1 "$front"
  check_dialog '^ｱﾌﾟﾘｹｰｼｮﾝの設定$' frmSettei "$front" alt+a o
  check_dialog '^色情報読み込み$' frmInfo "$front" alt+i s
  check_dialog '^色情報名前設定$' frmHozon "$front" alt+i a
  check_dialog '^ﾊﾞｰｼﾞｮﾝ情報$' frmAbout "$front" alt+a Right Right Right Return

  if [ "$front" = 0 ]; then
    # Minimised by the window manager, the modal dialog leaves a disabled
    # owner; activating the owner brings the dialog back in front.
    xdotool windowactivate --sync "$main" >/dev/null 2>&1 || true
    xdotool key --delay 150 alt+a o
    local d
    d=$(find_window '^ｱﾌﾟﾘｹｰｼｮﾝの設定$') || die "frmSettei did not open"
    xdotool windowminimize "$d"
    for _ in $(seq 50); do xwininfo -id "$d" | grep -q IsUnMapped && break; sleep 0.1; done
    xwininfo -id "$d" | grep -q IsUnMapped || die "the window manager did not minimise frmSettei"
    xdotool windowactivate "$main" >/dev/null 2>&1 || true
    for _ in $(seq 50); do xwininfo -id "$d" | grep -q IsViewable && break; sleep 0.1; done
    xwininfo -id "$d" | grep -q IsViewable || die "frmSettei stayed minimised when its owner was activated"
    active_is "$d" || die "frmSettei came back but is not active"
    xdotool key alt+F4
    wait_gone '^ｱﾌﾟﾘｹｰｼｮﾝの設定$' frmSettei
    echo "ok: a minimised dialog comes back with its owner"
  fi

  # The quit question is a message box with the same frame rules.
  xdotool windowactivate --sync "$main" >/dev/null 2>&1 || true
  active_is "$main" || die "the main window is not active before the quit question"
  xdotool key --delay 150 alt+a e
  local box
  box=$(find_window '^PRTintwise$') || die "no quit question"
  check_frame "$box" "the quit question" 0 -
  xdotool key Return
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && die "the program did not end"
  pid=
}

run 0
run 1
