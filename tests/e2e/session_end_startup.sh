#!/usr/bin/env bash
# End-to-end: the desktop session ends while start-up's message that the
# list could not be read is up. The program must end by itself, with exit
# status 0 and no other window coming up, and leave the files a normal exit
# leaves after that message is answered: the damaged list kept as
# PRTintwise.cpr.bak, the list and the settings written.
# Usage (on a display with a window manager, see scripts/with-display.sh):
#   session_end_startup.sh build/PRTintwise           SIGTERM
#   session_end_startup.sh PRTintwise.exe wine        wineboot --end-session
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=x11_driver.sh
. "$here/x11_driver.sh"

begin_story "$@"
pid=
story_cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
}
trap end_story EXIT

# A list whose first record is cut by the end of the file, and settings with
# every key, whose window position the exit rewrites.
damaged_list() { printf '\005\000ab'; }
settings() {
  printf '%s\r\n' '[Appli]' 'Set=1' '[Dialog]' 'EndDialog=1' 'KDialog=0' '[Window]' 'WindowSet=0' 'WinTop=0' \
    'WinLeft=0' 'RGB=0' 'Front=0' '[RGB]' 'StartRGB=0' 'R=0' 'G=0' 'B=0'
}

await_status() {  # pid
  local deadline=$((SECONDS + E2E_TIMEOUT))
  while kill -0 "$1" 2>/dev/null; do
    [ $SECONDS -lt $deadline ] || die "process $1 did not end"
    [ "$(visible_count "$BOX")" -le 1 ] || die "another message box came up"
    sleep 0.05
  done
  status=0
  wait "$1" || status=$?
}

run() {  # name ending
  local folder="$E2E_WORK/$1/PRTintwise folder"
  mkdir -p "$folder"
  cp "$program" "$folder/"
  damaged_list >"$folder/PRTintwise.cpr"
  settings >"$folder/PRTintwise.ini"
  (cd "$E2E_WORK" && exec "${runner[@]}" "$folder/$(basename "$program")") >"$E2E_WORK/$1.log" 2>&1 &
  pid=$!
  # The main window is up before the message (the settings put it on
  # screen), and may still carry a caption like the box's for a moment.
  main=$(wait_window "$MAIN")
  box=$(wait_new_window "$BOX" "$main")
  "$2"
  await_status "$pid"
  pid=
  [ "$status" -eq 0 ] || die "$1: the program ended with status $status"
  [ "$(visible_count "$MAIN|$BOX")" -eq 0 ] || die "$1: a window of the program is still up"
  damaged_list | cmp - "$folder/PRTintwise.cpr.bak" || die "$1: the damaged list was not kept as PRTintwise.cpr.bak"
  settings | cmp -s - "$folder/PRTintwise.ini" && die "$1: the settings were not written"
  [ "$1" = normal ] && return 0
  for file in PRTintwise.cpr PRTintwise.cpr.bak PRTintwise.ini; do
    cmp "$E2E_WORK/normal/PRTintwise folder/$file" "$folder/$file" || die "$1: $file differs from a normal exit's"
  done
  echo "ok: $1 kept the damaged list and wrote both files as a normal exit does"
}

# The message answered, then the menu's exit and the quit question.
quit_normally() {
  # The toolkit may map the box afresh once it is up: Enter goes to the box
  # that is there until none is.
  local deadline=$((SECONDS + E2E_TIMEOUT)) id
  while id=$(find_windows "$BOX" | head -1); [ -n "$id" ]; do
    [ $SECONDS -lt $deadline ] || die "the message box did not close"
    xdotool windowactivate "$id" >/dev/null 2>&1 || true
    keys Return
    sleep 0.2
  done
  wait_ready "$main"
  keys alt Down e
  answer_box Return
}
end_session() {
  if [ ${#runner[@]} -gt 0 ]; then wineboot --end-session >/dev/null 2>&1 </dev/null || true
  else kill -TERM "$pid"; fi
}

echo "== a normal exit, for comparison"
run normal quit_normally
head -c 800 /dev/zero | cmp - "$E2E_WORK/normal/PRTintwise folder/PRTintwise.cpr" ||
  die "the normal exit's list is not 100 empty records"
run session-end end_session
echo "session-end-at-start-up story passed"
