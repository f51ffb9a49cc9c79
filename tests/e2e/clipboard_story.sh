#!/usr/bin/env bash
# End-to-end: where a clipboard manager runs, the program hands it the last
# copy when it ends (CLIPBOARD_MANAGER / SAVE_TARGETS), and leaves no process
# of its own behind to keep the clipboard.
# Usage (on a display with a window manager, see scripts/with-display.sh):
#   clipboard_story.sh PROGRAM CLIPBOARD-MANAGER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=x11_driver.sh
. "$here/x11_driver.sh"

program=$(readlink -f "$1")
manager=$(readlink -f "$2")
E2E_WORK=$(mktemp -d)
cp "$program" "$E2E_WORK/"
exe="$E2E_WORK/$(basename "$program")"
trap end_story EXIT

"$manager" >"$E2E_WORK/manager.log" 2>&1 &
pids+=("$!")
deadline=$((SECONDS + E2E_TIMEOUT))
until grep -q '^ready$' "$E2E_WORK/manager.log"; do
  [ $SECONDS -lt $deadline ] || die "the clipboard manager did not start"
  sleep 0.05
done

(cd "$E2E_WORK" && exec "$exe") >"$E2E_WORK/program.log" 2>&1 &
pids+=("$!")
program_pid=$!
main=$(wait_window '^PRTintwise for Windows')
activate "$main"
type_text 200
clipboard_mark
keys alt+c
keys h
expect_clipboard "#C80000" "HTML code copied"
keys alt+F4
box=$(wait_window '^PRTintwise$')
activate "$box"
keys Return
wait_exit "$program_pid"

grep -qx 'saved #C80000' "$E2E_WORK/manager.log" || die "the program did not hand the clipboard to the manager:
$(cat "$E2E_WORK/manager.log")"
got=$(clipboard)
[ "$got" = "#C80000" ] || die "the clipboard holds \"$got\" after the program"
[ -z "$(processes_of "$exe")" ] || die "a process of the program stayed behind beside the clipboard manager"
echo "ok: the last copy handed to the clipboard manager -> \"$got\""
echo "clipboard story passed"
