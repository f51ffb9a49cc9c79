#!/usr/bin/env bash
# Screen readers: the built program on the accessibility bus (AT-SPI), each
# of its windows opened in turn and read as Orca reads it: every control that
# takes the focus has a name, and the main window's are the ones its labels
# give. Runs on a display with a window manager (scripts/with-display.sh);
# starts its own session bus and accessibility bus.
# Usage: screen_reader.sh PROGRAM
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${PRT_A11Y_BUS:-}" != 1 ]; then
  PRT_A11Y_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi
# shellcheck source=x11_driver.sh
. "$here/x11_driver.sh"

program=$(readlink -f "$1")
[ -x "$program" ] || die "no program $program"
E2E_WORK=$(mktemp -d)
cp "$program" "$E2E_WORK/"
trap end_story EXIT

/usr/libexec/at-spi-bus-launcher --launch-immediately >"$E2E_WORK/bus.log" 2>&1 &
pids+=("$!")
# Qt joins the accessibility bus only when asked, or when a desktop setting
# says a screen reader runs.
(cd "$E2E_WORK" && QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 exec "$E2E_WORK/$(basename "$program")") \
  >"$E2E_WORK/program.log" 2>&1 &
pids+=("$!")

read_window() { /usr/bin/python3 "$here/screen_reader.py" "$@" || die "screen reader: $1"; }

MAIN='PRTintwise for Windows   Version 1.00'
main=$(wait_window "^$MAIN\$")
read_window "$MAIN" --exact "text=R" "text=G" "text=B" "text=HTML" \
  "scroll bar=R" "scroll bar=G" "scroll bar=B" "image=表示中の色"

# Each dialog from its menu entry, read, then closed with its close box.
dialog() {  # title menu-keys... -- role=name...
  local title=$1 keys_=() id
  shift
  while [ "$1" != -- ]; do keys_+=("$1"); shift; done
  shift
  activate "$main"
  keys "${keys_[@]}"
  id=$(wait_window "^$title\$")
  read_window "$title" "$@"
  activate "$id"
  keys alt+F4
  wait_gone "$id"
}
dialog 色情報名前設定 alt+i a -- "text=保存する色情報に名前をつけてください！" "push button=Cancel"
dialog 色情報読み込み alt+i s -- "list=色情報一覧" "push button=閉じる"
dialog ｱﾌﾟﾘｹｰｼｮﾝの設定 alt Down o -- "check box=終了の確認ﾀﾞｲｱﾛｸﾞを表示" "radio button=RGB(0,0,0)に設定"
dialog ﾊﾞｰｼﾞｮﾝ情報 alt Left Return -- "push button=OK"
# The message boxes too: the quit question, answered Yes (its default).
activate "$main"
keys alt+F4
box=$(wait_window '^PRTintwise$')
read_window PRTintwise "push button=はい(Y)" "push button=いいえ(N)"
activate "$box"
keys Return
wait_exit "${pids[1]}"
echo "screen reader: every window's controls are named"
