#!/usr/bin/env bash
# End-to-end: the desktop session ends while the program runs. Each run, in
# a fresh folder, does the same work from outside (a colour saved under a
# name, an option changed) and then ends in one way; the files of every run
# must be byte for byte those of the run that quit normally (menu, quit
# question, Yes). The session ends without any window coming up, and the
# program ends by itself, with exit status 0, also with the settings dialog
# open and changed but not confirmed.
# Usage (on a display with a window manager, see scripts/with-display.sh):
#   session_end.sh build/PRTintwise           SIGTERM (sent twice) and SIGHUP
#   session_end.sh PRTintwise.exe wine        wineboot --end-session
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=x11_driver.sh
. "$here/x11_driver.sh"

begin_story "$@"
SETTEI='^ｱﾌﾟﾘｹｰｼｮﾝの設定$'
pid=

story_cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
}
trap end_story EXIT

# The HTML code through the clipboard menu: a check that the keys arrive.
expect_html() {  # code what
  clipboard_mark
  keys alt+c
  keys h
  expect_clipboard "$1" "$2"
}

# The program's exit status, in $status, once it has ended by itself.
await_status() {  # pid
  local deadline=$((SECONDS + E2E_TIMEOUT))
  while kill -0 "$1" 2>/dev/null; do
    [ $SECONDS -lt $deadline ] || die "process $1 did not end"
    sleep 0.05
  done
  status=0
  wait "$1" || status=$?
}

# One run in its own folder: the work, then `ending`.
run() {  # name ending
  local folder="$E2E_WORK/$1/PRTintwise folder" main hozon settei
  mkdir -p "$folder"
  cp "$program" "$folder/"
  (cd "$E2E_WORK" && exec "${runner[@]}" "$folder/$(basename "$program")") >"$E2E_WORK/$1.log" 2>&1 &
  pid=$!
  main=$(wait_window "$MAIN")
  wait_ready "$main"
  keys ctrl+a
  type_text 255
  keys Tab Tab
  type_text 128
  expect_html "#FF0080" "$1: colour typed"
  keys alt+i
  keys a
  hozon=$(wait_window '^色情報名前設定$')
  activate "$hozon"
  type_text abc
  keys Tab space
  answer_box Return                 # save question: Yes
  answer_box Return "$last_box"     # saved
  wait_gone "$hozon"
  # Keep the options (last in the tab order), no confirmation questions in
  # the dialogs, then the 設定 button (two back from the last).
  activate "$main"
  keys alt Down o
  settei=$(wait_window "$SETTEI")
  activate "$settei"
  keys shift+Tab space Tab Tab space shift+Tab shift+Tab shift+Tab shift+Tab space
  wait_gone "$settei"
  activate "$main"
  "$2" "$main"
  await_status "$pid"
  pid=
  [ "$(visible_count "$MAIN|$BOX|$SETTEI")" -eq 0 ] || die "$1: a window of the program is still up"
  [ "$status" -eq 0 ] || die "$1: the program ended with status $status"
  [ "$1" = normal ] && return 0
  for file in PRTintwise.ini PRTintwise.cpr; do
    cmp "$E2E_WORK/normal/PRTintwise folder/$file" "$folder/$file" ||
      die "$1: $file differs from a normal exit's"
  done
  echo "ok: $1 wrote both files as a normal exit does"
}

quit_normally() {
  keys alt Down e
  answer_box Return
}

# Opens the settings dialog and changes the first option, without 設定.
with_settings_open() {  # then...
  keys alt Down o
  activate "$(wait_window "$SETTEI")"
  keys space
  "$@"
}

# No window may come up between the end and the program's exit: the quit
# question or a message would hold up the session.
no_window_until_exit() {
  while kill -0 "$pid" 2>/dev/null; do
    [ -z "$(find_windows "$BOX")" ] || die "a message box came up"
    sleep 0.05
  done
}

signal() { kill "-$1" "$pid"; no_window_until_exit; }
sigterm() { kill -TERM "$pid"; kill -TERM "$pid" 2>/dev/null || true; no_window_until_exit; }
sighup() { signal HUP; }
end_session() { wineboot --end-session >/dev/null 2>&1 </dev/null || true; no_window_until_exit; }
sigterm_in_dialog() { with_settings_open sigterm; }
sighup_in_dialog() { with_settings_open sighup; }
end_session_in_dialog() { with_settings_open end_session; }

echo "== a normal exit, for comparison"
run normal quit_normally
expected="$E2E_WORK/normal/PRTintwise folder"
{ printf '\003\000abc\377\000\000\000\200\000'; head -c 792 /dev/zero; } | cmp - "$expected/PRTintwise.cpr" ||
  die "the normal exit's list is not abc 255 0 128 in slot 1 with 99 empty slots"
tr -d '\r' <"$expected/PRTintwise.ini" | grep -qx 'Set=1' && tr -d '\r' <"$expected/PRTintwise.ini" | grep -qx 'KDialog=0' ||
  die "the normal exit's settings lack the changed options"

if [ ${#runner[@]} -gt 0 ]; then
  run end-session end_session
  run end-session-in-dialog end_session_in_dialog
else
  run sigterm sigterm
  run sighup sighup
  run sigterm-in-dialog sigterm_in_dialog
  run sighup-in-dialog sighup_in_dialog
fi
echo "session-end story passed"
