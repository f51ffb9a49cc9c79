# Driving a program from outside on an X server, as a user would: keys and
# windows through xdotool, the clipboard through xclip, the screen through
# ImageMagick's import. Sourced by the end-to-end stories; every wait polls
# with a deadline instead of sleeping a fixed time.

E2E_TIMEOUT=${E2E_TIMEOUT:-15}

# The titles of the program's main window and of its message boxes.
MAIN='^PRTintwise for Windows   Version 1\.00$'
BOX='^PRTintwise$'

# The processes a story starts, stopped at its end.
pids=()

# The end of a story, its EXIT trap (trap end_story EXIT, once $E2E_WORK is
# made): the processes stopped, then the story's own story_cleanup if it has
# one (given the exit status), then the work folder removed, or kept and
# named when the story failed, with $E2E_KEPT saying what is in it.
end_story() {
  local rc=$? p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  if declare -F story_cleanup >/dev/null; then story_cleanup "$rc" || true; fi
  if [ "$rc" -eq 0 ]; then rm -rf "$E2E_WORK"
  else echo "kept for inspection: $E2E_WORK${E2E_KEPT:+ ($E2E_KEPT)}" >&2
  fi
  exit "$rc"
}

# The start of a story run as `STORY PROGRAM [RUNNER...]` (the runner being
# wine, or nothing for a native program): $program made absolute, $runner,
# and the work folder $E2E_WORK.
begin_story() {
  program=$(readlink -f "$1")
  shift
  runner=("$@")
  [ -x "$program" ] || [ ${#runner[@]} -gt 0 ] || die "no program $program"
  E2E_WORK=$(mktemp -d)
}

# A failure inside $(...) ends only that subshell; the caller's set -e then
# ends the story, whose EXIT trap keeps the evidence.
die() {
  echo "FAIL: $*" >&2
  import -window root "$E2E_WORK/failure-$RANDOM.png" 2>/dev/null || true
  exit 1
}

# The visible top-level windows whose title matches an extended regex. Only
# the window manager's clients count (_NET_CLIENT_LIST): a window it has not
# taken on yet cannot be activated, and Qt's native child windows carry the
# program's name too. Titles are read as xdotool getwindowname reads them
# (_NET_WM_NAME first): Wine puts a Japanese title there only, its WM_NAME
# being question marks, which is all that xdotool search --name looks at.
find_windows() {  # regex
  local hex id
  for hex in $(xprop -root -notype _NET_CLIENT_LIST 2>/dev/null | grep -oE '0x[0-9a-f]+'); do
    id=$((hex))
    xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' || continue
    xdotool getwindowname "$id" 2>/dev/null | grep -qE -- "$1" && echo "$id"
  done
  return 0
}

# Prints the id of the first visible window whose title matches the regex.
wait_window() {  # regex [timeout-seconds]
  local deadline=$((SECONDS + ${2:-$E2E_TIMEOUT})) id
  while [ $SECONDS -lt $deadline ]; do
    id=$(find_windows "$1" | head -1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.05
  done
  die "no window \"$1\" appeared"
}

# A visible window matching the regex other than the given ones.
wait_new_window() {  # regex old-id...
  local regex=$1 deadline=$((SECONDS + E2E_TIMEOUT)) id
  shift
  while [ $SECONDS -lt $deadline ]; do
    for id in $(find_windows "$regex"); do
      case " $* " in *" $id "*) ;; *) echo "$id"; return 0 ;; esac
    done
    sleep 0.05
  done
  die "no new window \"$regex\" appeared"
}

wait_gone() {  # window-id
  local deadline=$((SECONDS + E2E_TIMEOUT))
  while [ $SECONDS -lt $deadline ]; do
    xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable' || return 0
    sleep 0.05
  done
  die "window $1 did not close"
}

visible_count() {  # regex
  find_windows "$1" | wc -l
}

# A request that reaches the window manager before it has taken on a freshly
# mapped window is lost, so it is repeated until the window is active.
activate() {  # window-id
  local deadline=$((SECONDS + E2E_TIMEOUT)) i
  while [ $SECONDS -lt $deadline ]; do
    for i in 1 2 3 4 5 6 7 8 9 10; do
      [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ] && return 0
      sleep 0.05
    done
    xdotool windowactivate "$1" >/dev/null 2>&1 || true
  done
  die "could not activate window $1"
}

keys() { xdotool key --clearmodifiers --delay 40 "$@"; }
type_text() { xdotool type --clearmodifiers --delay 40 "$1"; }

wait_exit() {  # pid
  local deadline=$((SECONDS + E2E_TIMEOUT))
  while kill -0 "$1" 2>/dev/null; do
    [ $SECONDS -lt $deadline ] || die "process $1 did not end"
    sleep 0.05
  done
  wait "$1" 2>/dev/null || true
}

# The processes running the executable at this path (ids, one a line).
processes_of() {  # path
  local exe
  for exe in /proc/[0-9]*/exe; do
    [ "$(readlink "$exe" 2>/dev/null)" = "$1" ] && basename "$(dirname "$exe")"
  done
  return 0
}

clipboard() { timeout 3 xclip -o -selection clipboard 2>/dev/null || true; }

# Puts a marker of our own on the clipboard, so that a later text can only
# have come from the program.
clipboard_mark() {
  E2E_MARK="e2e-mark-$RANDOM$RANDOM"
  # xclip stays behind to serve the selection; with the story's output it
  # would keep the test runner waiting for the end of it.
  printf '%s' "$E2E_MARK" | xclip -i -selection clipboard >/dev/null 2>&1
  local deadline=$((SECONDS + 5))
  while [ "$(clipboard)" != "$E2E_MARK" ]; do
    [ $SECONDS -lt $deadline ] || die "could not set the clipboard"
    sleep 0.02
  done
}

# Waits until the clipboard no longer holds the marker and checks its text.
expect_clipboard() {  # expected what
  local deadline=$((SECONDS + E2E_TIMEOUT)) got
  while got=$(clipboard); [ "$got" = "$E2E_MARK" ]; do
    [ $SECONDS -lt $deadline ] || die "$2: the clipboard never changed"
    sleep 0.05
  done
  [ "$got" = "$1" ] || die "$2: clipboard holds \"$got\", expected \"$1\""
  echo "ok: $2 -> \"$got\""
}

# The number of pixels of a colour (within a fuzz, for anti-aliased text)
# inside a window's client area on a fresh screenshot.
count_colour() {  # window-id colour [fuzz-percent]
  local shot="$E2E_WORK/shot.png" X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$1")"
  import -window root "$shot"
  convert "$shot" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage -alpha off -fuzz "${3:-0}%" \
    -fill black +opaque "$2" -fill white -opaque "$2" -format '%[fx:round(mean*w*h)]' info:
}

# Repaints come after the events that cause them: poll the screen until a
# window shows at least (or, with "at-most", at most) N pixels of a colour.
expect_pixels() {  # window-id colour fuzz at-least|at-most N what
  local deadline=$((SECONDS + 5)) n
  while :; do
    n=$(count_colour "$1" "$2" "$3")
    if [ "$4" = at-least ]; then [ "$n" -ge "$5" ] && break; else [ "$n" -le "$5" ] && break; fi
    [ $SECONDS -lt $deadline ] || die "$6: $n pixels of $2, expected $4 $5"
    sleep 0.1
  done
  echo "ok: $6 ($n pixels of $2)"
}

# Answers the next message box of the program (one other than the given
# ones) with a key and waits until it has gone; its id stays in $last_box.
answer_box() {  # key [old-box-ids...]
  local key=$1 box
  shift
  box=$(wait_new_window "$BOX" "$@")
  activate "$box"
  keys "$key"
  wait_gone "$box"
  last_box=$box
}

# The main window shows before the start-up has ended, and on a loaded
# machine the first keys can reach it before its toolkit takes them: a copy
# command answered on the clipboard shows that the program has reached its
# event loop, and keys that went nowhere are sent again.
wait_ready() {  # main-window-id [html-code-it-shows]
  local expected=${2:-#000000} deadline=$((SECONDS + E2E_TIMEOUT)) retry got
  while [ $SECONDS -lt $deadline ]; do
    activate "$1"
    clipboard_mark
    keys alt+c
    keys h
    retry=$((SECONDS + 3))
    while got=$(clipboard); [ "$got" = "$E2E_MARK" ] && [ $SECONDS -lt $retry ]; do sleep 0.05; done
    if [ "$got" != "$E2E_MARK" ]; then
      [ "$got" = "$expected" ] || die "the program runs: clipboard holds \"$got\", expected \"$expected\""
      echo "ok: the program runs"
      return 0
    fi
    keys Escape Escape
  done
  die "the program never took keys"
}

# Whether a program holds the pointer (an eyedropper's pick has begun): a
# grab of our own is then refused (AlreadyGrabbed).
pointer_grabbed() {
  python3 - <<'PY'
import ctypes, sys
x = ctypes.cdll.LoadLibrary("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XDefaultRootWindow.restype = ctypes.c_ulong
x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x.XGrabPointer.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_uint, ctypes.c_int,
                           ctypes.c_int, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong]
d = x.XOpenDisplay(None)
status = x.XGrabPointer(d, x.XDefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0)
x.XUngrabPointer(ctypes.c_void_p(d), ctypes.c_ulong(0))
x.XCloseDisplay(ctypes.c_void_p(d))
sys.exit(0 if status == 1 else 1)
PY
}

# Until the pick has ended: its magnifier gone (magnifier_shown, the story's
# own test of it) and the pointer free.
wait_pick_end() {  # what
  local deadline=$((SECONDS + E2E_TIMEOUT))
  while magnifier_shown || pointer_grabbed; do
    [ $SECONDS -lt $deadline ] || die "$1: the pick never ended"
    sleep 0.05
  done
}
