#!/usr/bin/env bash
# End-to-end: the program as an installed copy meets it, driven from outside.
#   1. From a folder that takes no new file the two files go to the user's own
#      folder, byte for byte what a portable copy writes beside itself, and
#      the program folder stays as it was. On Linux the program runs as an
#      ordinary user (nobody) with a fresh HOME, from a folder owned by root;
#      under Wine the folder is made immutable (chattr +i, or a read-only
#      bind mount where the file system has no such flag), since a Wine
#      prefix serves its owner only.
#   2. A second copy, once its "already running" message is answered, brings
#      the first forward: restored when it was minimised, active when another
#      window covered it; with a dialog or a message box open, that window is
#      the active one, above its main window, whether another window covered
#      them or they were minimised (with the main window, as the window
#      manager minimises a dialog's group).
# Usage (on a display with a window manager, see scripts/with-display.sh; as
# root, for the ordinary user and the immutable folder):
#   installed_story.sh PROGRAM [RUNNER...]   e.g. installed_story.sh build/PRTintwise
#                                             or  installed_story.sh PRTintwise.exe wine
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=x11_driver.sh
. "$here/x11_driver.sh"

program=$(readlink -f "$1")
shift
runner=("$@")
[ -f "$program" ] || die "no program $program"

E2E_WORK=$(mktemp -d)
chmod 755 "$E2E_WORK"
closed=""
user_folder=""

# A folder that takes no new file even from root: immutable where the file
# system has the flag (ext4), else a read-only bind mount of itself.
closed_by=""
close_folder() {  # folder
  if chattr +i "$1" 2>/dev/null; then closed_by=chattr
  elif mount --bind "$1" "$1" 2>/dev/null && mount -o remount,bind,ro "$1" 2>/dev/null; then closed_by=mount
  else die "cannot make $1 refuse new files"
  fi
  closed=$1
}
open_folder() {
  [ -n "$closed" ] || return 0
  if [ "$closed_by" = chattr ]; then chattr -i "$closed" 2>/dev/null || true
  else umount "$closed" 2>/dev/null || true
  fi
  closed=""
}

story_cleanup() {  # status
  open_folder
  # Under Wine the user's folder is the prefix's, outside the work folder.
  if [ "$1" -eq 0 ] && [ -n "$user_folder" ]; then rm -rf "$user_folder"; fi
}
trap end_story EXIT

make_folder() {  # name ; a folder holding only the program
  mkdir -p "$E2E_WORK/$1"
  cp "$program" "$E2E_WORK/$1/"
  chmod 755 "$E2E_WORK/$1"
  echo "$E2E_WORK/$1/$(basename "$program")"
}

start() {  # [prefix-command...] exe ; from the work folder
  (cd "$E2E_WORK" && exec "$@") >>"$E2E_WORK/program.log" 2>&1 &
  pids+=("$!")
  last_pid=$!
}

# A start without changes and its exit: the default settings and an empty
# list. An error message on the way would be answered as the quit question
# and leave the program running, which wait_exit reports.
start_and_quit() {  # [prefix-command...] exe
  start "$@"
  local main
  main=$(wait_window "$MAIN")
  wait_ready "$main"
  [ "$(visible_count "$BOX")" -eq 0 ] || die "a message came up at start: $(cat "$E2E_WORK/program.log")"
  activate "$main"
  keys alt+F4
  answer_box Return
  wait_exit "$last_pid"
}

# --- 1. Where the files live ------------------------------------------------
echo "== a portable copy keeps its files beside it"
portable=$(make_folder portable)
start_and_quit "${runner[@]}" "$portable"
p_ini="$(dirname "$portable")/PRTintwise.ini"
p_cpr="$(dirname "$portable")/PRTintwise.cpr"
[ -f "$p_ini" ] && [ -f "$p_cpr" ] || die "the portable copy wrote no files beside it"
echo "ok: portable files written"

echo "== a copy in a folder that takes no file uses the user's own folder"
installed=$(make_folder installed)
listing_before=$(ls -lA --time-style=+%s "$(dirname "$installed")")
if [ ${#runner[@]} -eq 0 ]; then
  home="$E2E_WORK/home"
  mkdir "$home"
  chown nobody:nogroup "$home"
  user_folder="$home/.config/PRTintwise"
  start_and_quit env -u XDG_CONFIG_HOME HOME="$home" \
    setpriv --reuid=nobody --regid=nogroup --clear-groups "$installed"
else
  close_folder "$(dirname "$installed")"
  appdata=$(wine cmd /c echo %APPDATA% 2>/dev/null | tr -d '\r')
  user_folder=$(winepath -u "$appdata" 2>/dev/null)/PRTintwise
  rm -rf "$user_folder"
  start_and_quit "${runner[@]}" "$installed"
fi
[ "$(ls -lA --time-style=+%s "$(dirname "$installed")")" = "$listing_before" ] ||
  die "the program folder changed: $(ls -la "$(dirname "$installed")")"
cmp "$p_ini" "$user_folder/PRTintwise.ini" || die "PRTintwise.ini in $user_folder differs from the portable one"
cmp "$p_cpr" "$user_folder/PRTintwise.cpr" || die "PRTintwise.cpr in $user_folder differs from the portable one"
echo "ok: both files in $user_folder, byte for byte the portable ones"
open_folder

# --- 2. The running copy brought forward ------------------------------------
is_minimised() { xprop -id "$1" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_HIDDEN; }

wait_active() {  # window-id what
  local deadline=$((SECONDS + E2E_TIMEOUT))
  until [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ] && ! is_minimised "$1"; do
    [ $SECONDS -lt $deadline ] || die "$2: the first copy is not active (active: $(xdotool getactivewindow 2>/dev/null), $(xprop -id "$1" _NET_WM_STATE))"
    sleep 0.05
  done
  echo "ok: $2"
}

second_copy() {
  local before
  before=$(sha256sum "$p_ini" "$p_cpr")
  # The first copy's own message box may be up: the second's is the new one.
  local boxes
  boxes=$(find_windows "$BOX")
  start "${runner[@]}" "$portable"
  local second=$last_pid
  # shellcheck disable=SC2086
  answer_box Return $boxes
  wait_exit "$second"
  [ "$(sha256sum "$p_ini" "$p_cpr")" = "$before" ] || die "the second copy changed the files"
}

echo "== a second copy brings the first forward"
start "${runner[@]}" "$portable"
first=$last_pid
main=$(wait_window "$MAIN")
wait_ready "$main"

xdotool windowminimize "$main"
deadline=$((SECONDS + E2E_TIMEOUT))
until is_minimised "$main"; do
  [ $SECONDS -lt $deadline ] || die "could not minimise the first copy"
  sleep 0.05
done
second_copy
wait_active "$main" "minimised first copy restored and active"

# Another program's window over it, active and typed into.
start xmessage -geometry 900x700+0+0 -title cover "a window over the first copy"
cover_pid=$last_pid
cover=$(wait_window '^cover$')
activate "$cover"
xdotool mousemove --window "$cover" 100 100 click 1
second_copy
wait_active "$main" "covered first copy active again"

# With a dialog or a message box open, that window is what comes forward,
# in front of the main window, which takes no input meanwhile.
stacked_above() {  # window-id below-id ; bottom to top in the window manager's stacking
  local order
  order=$(xprop -root -notype _NET_CLIENT_LIST_STACKING | grep -oE '0x[0-9a-f]+' | while read -r h; do echo $((h)); done)
  echo "$order" | awk -v a="$1" -v b="$2" '$1==a{pa=NR} $1==b{pb=NR} END{exit !(pa && pb && pa > pb)}'
}
modal_forward() {  # window-id what
  wait_active "$1" "$2 active"
  stacked_above "$1" "$main" || die "$2: the main window stands above it: $(xprop -root _NET_CLIENT_LIST_STACKING)"
  echo "ok: $2 in front of the main window"
}
# Every window of the first copy minimised: the main window by its own
# button, and the modal window in front of it by its own where the window
# manager offers one and left it up. A program that brings a minimised
# message box back at once (with its main window) stays on screen; the
# second copy must still find that box in front.
minimise_all() {  # the modal window's id
  xdotool windowminimize "$main"
  local deadline=$((SECONDS + 3))
  until is_minimised "$main"; do
    if [ $SECONDS -ge $deadline ]; then
      xwininfo -id "$1" | grep -q IsViewable || die "the main window is not minimised, window $1 is"
      echo "note: window $1 and the main window came back by themselves"
      return 0
    fi
    sleep 0.05
  done
  if xwininfo -id "$1" | grep -q IsViewable; then xdotool windowminimize "$1"; fi
  deadline=$((SECONDS + E2E_TIMEOUT))
  until ! xwininfo -id "$1" | grep -q IsViewable || ! is_minimised "$main"; do
    [ $SECONDS -lt $deadline ] || die "could not minimise window $1 with the main window"
    sleep 0.05
  done
}

keys alt Down o
settei=$(wait_window '^ｱﾌﾟﾘｹｰｼｮﾝの設定$')
activate "$cover"
second_copy
modal_forward "$settei" "covered settings dialog"
minimise_all "$settei"
second_copy
modal_forward "$settei" "minimised settings dialog"
keys alt+F4
wait_gone "$settei"

# The quit question: a message box of the toolkit's own.
activate "$main"
keys alt+F4
quit_box=$(wait_window "$BOX")
activate "$cover"
second_copy
modal_forward "$quit_box" "covered quit question"
minimise_all "$quit_box"
second_copy
modal_forward "$quit_box" "minimised quit question"
keys Escape
wait_gone "$quit_box"
kill "$cover_pid"

activate "$main"
keys alt+F4
answer_box Return
wait_exit "$first"
echo "installed story passed"
