#!/usr/bin/env bash
# End-to-end: the built program in a fresh folder, driven only from outside
# (keys, the clipboard, screenshots, the two files on disk), over three runs:
#   1. first start: the default settings appear, and an exit without changes
#      leaves an empty list of 800 zero bytes;
#   2. channel boxes, slider and HTML code edit the colour and every view
#      follows; the copy commands fill the real clipboard; a colour is saved
#      under a name and options are changed; the list file holds it at exit;
#   3. the next start restores the options and the colour; a second copy
#      started meanwhile only says it is running and touches no file; the
#      saved colour comes back from the list dialog.
# Usage (on a display with a window manager, see scripts/with-display.sh):
#   user_story.sh PROGRAM [RUNNER...]   e.g. user_story.sh build/PRTintwise
#                                        or  user_story.sh PRTintwise.exe wine
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=x11_driver.sh
. "$here/x11_driver.sh"

begin_story "$@"
folder="$E2E_WORK/PRTintwise folder"
mkdir "$folder"
cp "$program" "$folder/"
exe="$folder/$(basename "$program")"
ini="$folder/PRTintwise.ini"
cpr="$folder/PRTintwise.cpr"
E2E_KEPT="failure-*.png, program.log, the program folder"
story_cleanup() {  # status
  if [ "$1" -ne 0 ] && [ -f "$ini" ]; then { echo "--- PRTintwise.ini"; cat -A "$ini"; } >&2; fi
}
trap end_story EXIT

# Started from the folder above, with a blank in the program folder's name:
# the files have to land beside the program, not in the working folder.
start_program() {
  (cd "$E2E_WORK" && exec "${runner[@]}" "$exe") >"$E2E_WORK/program.log" 2>&1 &
  pids+=("$!")
  last_pid=$!
}

# The settings file as "Section/Key=value" lines in file order: line ends
# and blanks around "=" are the writer's choice.
ini_entries() {
  tr -d '\r' <"$ini" | awk '
    /^[ \t]*$/ { next }
    /^\[/ { gsub(/[][ \t]/, ""); section = $0; next }
    { i = index($0, "="); k = substr($0, 1, i - 1); v = substr($0, i + 1)
      gsub(/^[ \t]+|[ \t]+$/, "", k); gsub(/^[ \t]+|[ \t]+$/, "", v)
      print section "/" k "=" v }'
}

expect_ini() {  # what expected-lines
  local got
  got=$(ini_entries)
  [ "$got" = "$2" ] || die "$1: PRTintwise.ini differs:
$(diff <(echo "$2") <(echo "$got") || true)"
  echo "ok: $1"
}

expect_list_file() {  # what expected-file
  cmp "$2" "$cpr" >/dev/null || die "$1: PRTintwise.cpr differs from the expected $(stat -c %s "$2") bytes:
$(cmp -l "$2" "$cpr" 2>&1 | head -5) (size $(stat -c %s "$cpr"))"
  echo "ok: $1"
}

# The centred position for this screen: twips are 15 to a pixel at 96 dpi,
# and the window's outer size is 5460 x 4365 twips.
read -r screen_w screen_h < <(xdpyinfo | awk '/dimensions:/ { split($2, d, "x"); print d[1] * 15, d[2] * 15 }')
top=$((screen_h / 2 - 4365 / 2))
left=$((screen_w / 2 - 5460 / 2))

settings_text() {  # Set EndDialog KDialog WindowSet WindowRGB Front StartRGB R G B
  printf '%s\n' "Appli/Set=$1" "Dialog/EndDialog=$2" "Dialog/KDialog=$3" "Window/WindowSet=$4" \
    "Window/WinTop=$top" "Window/WinLeft=$left" "Window/RGB=$5" "Window/Front=$6" \
    "RGB/RGB=$7" "RGB/R=$8" "RGB/G=$9" "RGB/B=${10}"
}
defaults=$(settings_text 0 1 1 0 0 0 0 0 0 0)

# Every copy command of the clipboard menu, with what it must put there. The
# RGB and R entries share their access key R, which Qt and Windows cycle but
# Wine runs at once; the arrow keys reach them the same way everywhere (the
# menu opens on its first entry, the separator is passed over).
copy() {  # menu-key(s) expected what
  clipboard_mark
  keys alt+c
  keys $1
  expect_clipboard "$2" "$3"
}
expect_colour() {  # r g b html
  copy h "$4" "HTML code of $1, $2, $3"
  copy "Down Return" "RGB($1, $2, $3)" "RGB text"
  copy "Down Down Return" "$1" "R value"
  copy g "$2" "G value"
  copy b "$3" "B value"
}
# The preview is 4920 x 1545 twips, 328 x 103 pixels; its border may take a
# few rows and columns.
expect_preview() {  # window html
  expect_pixels "$1" "$2" 0 at-least 27000 "preview shows $2"
}
# Pure red and green, within the blur of anti-aliased text.
expect_channel_colours() {  # window at-least|at-most what
  local n=5
  [ "$2" = at-most ] && n=4
  expect_pixels "$1" "#FF0000" 10 "$2" "$n" "$3 (red)"
  expect_pixels "$1" "#00FF00" 10 "$2" "$n" "$3 (green)"
}

# --- 1. First start in an empty folder -------------------------------------
echo "== first start"
start_program
main=$(wait_window "$MAIN")
[ -f "$ini" ] || die "no PRTintwise.ini after the first start"
[ ! -e "$E2E_WORK/PRTintwise.ini" ] && [ ! -e "$E2E_WORK/PRTintwise.cpr" ] || die "files written to the working folder"
expect_ini "default settings written at the first start" "$defaults"
# The window shows while the settings load, before the list is read: the
# list file may come a moment after the window.
deadline=$((SECONDS + E2E_TIMEOUT))
until [ -f "$cpr" ]; do
  [ $SECONDS -lt $deadline ] || die "the first start did not create PRTintwise.cpr"
  sleep 0.05
done
[ ! -s "$cpr" ] || die "the first start wrote $(stat -c %s "$cpr") bytes into a new PRTintwise.cpr"
echo "ok: empty list file created"
activate "$main"
copy h "#000000" "start colour black"
expect_channel_colours "$main" at-most "channels drawn in black by default"
# The window's close box, through the window manager: the quit question, Yes.
keys alt+F4
answer_box Return
wait_exit "$last_pid"
expect_ini "defaults written again at exit" "$defaults"
head -c 800 /dev/zero >"$E2E_WORK/empty.cpr"
expect_list_file "an exit without changes writes 800 zero bytes" "$E2E_WORK/empty.cpr"

# --- 2. Editing, copying, saving, options ----------------------------------
echo "== second start: editing"
start_program
main=$(wait_window "$MAIN")
activate "$main"
# The red box has the focus at start; Tab selects the next box's text.
keys ctrl+a
type_text 255
keys Tab
type_text 128
keys Tab
type_text 64
expect_colour 255 128 64 "#FF8040"
expect_preview "$main" "#FF8040"

# The red slider follows the box: one step left from 255 gives 254.
keys Tab Tab Left
copy "Down Down Return" 254 "red slider moved one step from the typed 255"
copy h "#FE8040" "HTML code after the slider"

# An HTML code typed in lower case, back in the HTML box.
keys shift+Tab
type_text "#ff0080"
expect_colour 255 0 128 "#FF0080"
expect_preview "$main" "#FF0080"

# Clearing, then copying again, leaves only the new text.
keys alt+c
keys c
deadline=$((SECONDS + E2E_TIMEOUT))
while [ -n "$(clipboard)" ]; do
  [ $SECONDS -lt $deadline ] || die "the clear command left \"$(clipboard)\" on the clipboard"
  sleep 0.05
done
echo "ok: clipboard cleared"
copy h "#FF0080" "copy after clearing"

echo "== saving the colour as abc"
keys alt+i
keys a
hozon=$(wait_window '^色情報名前設定$')
activate "$hozon"
type_text abc
keys Tab space
answer_box Return                 # save question: Yes
answer_box Return "$last_box"     # saved
wait_gone "$hozon"
echo "ok: colour saved"

echo "== options: keep them, coloured channels, start colour 10, 20, 30"
activate "$main"
keys alt Down o
settei=$(wait_window '^ｱﾌﾟﾘｹｰｼｮﾝの設定$')
activate "$settei"
# Focus starts on the exit question; the keep-options box is last in the
# tab order. The start-colour boxes open up once the second option is chosen.
keys shift+Tab space Tab Tab Tab Tab space Tab Tab Down
keys Tab
type_text 10
keys Tab
type_text 20
keys Tab
type_text 30
keys Tab Tab space
wait_gone "$settei"
expect_channel_colours "$main" at-least "channels coloured at once"
copy h "#FF0080" "the colour shown is unchanged by the start colour"

# The exit entry of the application menu: the quit question, Yes.
activate "$main"
keys alt Down e
answer_box Return
wait_exit "$last_pid"
{ printf '\003\000abc\377\000\000\000\200\000'; head -c 792 /dev/zero; } >"$E2E_WORK/abc.cpr"
expect_list_file "abc 255 0 128 in slot 1, 99 empty slots" "$E2E_WORK/abc.cpr"
kept=$(settings_text 1 1 1 0 1 0 1 10 20 30)
expect_ini "changed options written at exit" "$kept"

# --- 3. Restoring, a second copy, the list ---------------------------------
echo "== third start: restoring"
start_program
first=$last_pid
main=$(wait_window "$MAIN")
activate "$main"
copy h "#0A141E" "start colour restored"
expect_preview "$main" "#0A141E"
expect_channel_colours "$main" at-least "coloured channels restored"

echo "== a second copy"
before=$(stat -c '%s %y' "$ini" "$cpr"; sha256sum "$ini" "$cpr")
start_program
second=$last_pid
answer_box Return                 # already running
wait_exit "$second"
[ "$(visible_count "$MAIN")" -eq 1 ] || die "the second copy showed a main window"
after=$(stat -c '%s %y' "$ini" "$cpr"; sha256sum "$ini" "$cpr")
[ "$before" = "$after" ] || die "the second copy changed the files:
$before
$after"
kill -0 "$first" 2>/dev/null || die "the first copy ended with the second"
echo "ok: second copy refused, files untouched"

echo "== choosing abc from the list"
activate "$main"
keys alt+i
keys s
info=$(wait_window '^色情報読み込み$')
activate "$info"
# The first line is selected when the list opens; Tab reaches its button.
keys Tab space
wait_gone "$info"
activate "$main"
expect_colour 255 0 128 "#FF0080"
expect_preview "$main" "#FF0080"

activate "$main"
keys alt+F4
answer_box Return
wait_exit "$first"
expect_list_file "the list file unchanged by choosing" "$E2E_WORK/abc.cpr"
expect_ini "options kept again" "$kept"

if [ ${#runner[@]} -eq 0 ]; then
  echo "== the clipboard after the program"
  # No clipboard manager runs here: the last copy is kept by a process the
  # program leaves behind, which ends once another program owns the
  # clipboard.
  got=$(clipboard)
  [ "$got" = 128 ] || die "the last copy did not outlive the program: the clipboard holds \"$got\""
  keepers=$(processes_of "$exe")
  [ -n "$keepers" ] || die "no process keeps the clipboard"
  echo "ok: the last copy outlives the program -> \"$got\""
  clipboard_mark
  deadline=$((SECONDS + E2E_TIMEOUT))
  while [ -n "$(processes_of "$exe")" ]; do
    [ $SECONDS -lt $deadline ] || die "the clipboard keeper stayed after another program took the clipboard"
    sleep 0.05
  done
  echo "ok: the keeper ended when another program took the clipboard"
fi
echo "end-to-end story passed"
