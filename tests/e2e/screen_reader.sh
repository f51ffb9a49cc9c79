#!/usr/bin/env bash
# Screen readers: the built program on the accessibility bus (AT-SPI), each
# of its windows opened in turn and read as Orca reads it: every control that
# takes the focus has a name, and the main window's are the ones its labels
# give; the preview says its colour (as its description) and follows it; the
# list of saved colours reads its lines, also after one is deleted. Runs on a
# display with a window manager (scripts/with-display.sh); starts its own
# session bus and accessibility bus.
# Usage: screen_reader.sh PROGRAM PALETTE_TOOL
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${PRT_A11Y_BUS:-}" != 1 ]; then
  PRT_A11Y_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi
# shellcheck source=x11_driver.sh
. "$here/x11_driver.sh"

program=$(readlink -f "$1")
[ -x "$program" ] || die "no program $program"
palette=$(readlink -f "$2")
[ -x "$palette" ] || die "no palette tool $2"
E2E_WORK=$(mktemp -d)
cp "$program" "$E2E_WORK/"
trap end_story EXIT
# Two saved colours for the list.
printf 'GIMP Palette\nName: reader\n#\n255   0 128\tpink\n135 206 235\tsky\n' >"$E2E_WORK/two.gpl"
"$palette" import "$E2E_WORK/two.gpl" "$E2E_WORK/PRTintwise.cpr" >/dev/null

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
  "scroll bar=R" "scroll bar=G" "scroll bar=B" "image=表示中の色" --describes "表示中の色=#000000"
# The preview says the colour it shows, and follows it: a code typed into the
# HTML box (Tab from the three channel boxes, where the focus starts).
activate "$main"
keys Tab Tab Tab ctrl+a numbersign 2 0 8 0 f f
read_window "$MAIN" --describes "表示中の色=#2080FF"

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
# The list's lines, and one deleted: 削除 (Tab Tab from the list), the
# question answered Yes; then the list reads the line that is left.
activate "$main"
keys alt+i s
list=$(wait_window '^色情報読み込み$')
read_window 色情報読み込み --lines "色情報一覧=#FF0080,#87CEEB"
activate "$list"
keys Tab Tab space
box=$(wait_window '^PRTintwise$')
activate "$box"
keys Return
wait_gone "$box"
read_window 色情報読み込み --lines "色情報一覧=#87CEEB"
activate "$list"
keys alt+F4
wait_gone "$list"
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
