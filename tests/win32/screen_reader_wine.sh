#!/usr/bin/env bash
# Screen readers on the Windows program: the built exe under Wine read from
# another process through Active Accessibility (screen_reader_client.exe), as
# a reader reads it. Nothing of the accessibility DLL is loaded until the
# first question; the preview's value is its colour, and follows a typed
# code; the sliders' values are their channels; the settings dialog's check
# boxes report their marks, also once one is changed; the saved-colour list
# reads its lines, also after one is deleted.
# Usage (on a Wine desktop, scripts/with-wine-desktop.sh):
#   screen_reader_wine.sh PRTintwise.exe screen_reader_client.exe prtintwise-palette.exe
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
# shellcheck source=../e2e/x11_driver.sh
. "$here/../e2e/x11_driver.sh"

begin_story "$1" wine
client=$(readlink -f "$2")
palette=$(readlink -f "$3")
cp "$program" "$E2E_WORK/"
exe="$E2E_WORK/$(basename "$program")"
E2E_KEPT="failure-*.png, program.log, the last reading"
trap end_story EXIT

# Two saved colours for the list.
printf 'GIMP Palette\r\nName: reader\r\n#\r\n255   0 128\tpink\r\n135 206 235\tsky\r\n' >"$E2E_WORK/two.gpl"
(cd "$E2E_WORK" && wine "$palette" import two.gpl PRTintwise.cpr) >/dev/null 2>&1 ||
  die "the palette tool made no list"

(cd "$E2E_WORK" && exec wine "$exe") >"$E2E_WORK/program.log" 2>&1 &
pids+=("$!")

reading="$E2E_WORK/reading.txt"
read_window() {  # title
  wine "$client" "$1" 2>>"$E2E_WORK/client.log" | tr -d '\r' >"$reading" || die "no reading of $1"
  cat "$reading"
}
expect() {  # what line...
  local what=$1 line
  shift
  for line in "$@"; do
    grep -qxF -- "$line" "$reading" || die "$what: no line \"$line\" in the reading above"
  done
  echo "ok: $what"
}
refuse() {  # what line
  ! grep -qxF -- "$2" "$reading" || die "$1: the line \"$2\" is there"
  echo "ok: $1"
}

TITLE='PRTintwise for Windows   Version 1.00'
main=$(wait_window "$MAIN")
read_window "$TITLE"
expect "the accessibility DLL loaded only once a reader asks" "oleacc before: not loaded" "oleacc after: loaded"
expect "the start colour and the sliders at 0" "graphic: 表示中の色 = #000000" "scroll bar: R = 0" \
  "scroll bar: G = 0" "scroll bar: B = 0"

# A code typed into the HTML box (Tab from the three channel boxes).
activate "$main"
keys Tab Tab Tab ctrl+a numbersign 2 0 8 0 f f
read_window "$TITLE"
expect "the preview and the sliders follow a typed code" "graphic: 表示中の色 = #2080FF" "scroll bar: R = 32" \
  "scroll bar: G = 128" "scroll bar: B = 255"

# The settings dialog: the exit question's and the add/delete question's
# boxes are ticked by default; the focus starts on the first.
activate "$main"
keys alt Down o
settei=$(wait_window '^ｱﾌﾟﾘｹｰｼｮﾝの設定$')
read_window ｱﾌﾟﾘｹｰｼｮﾝの設定
expect "the ticked check boxes say so" "check box: 終了の確認ﾀﾞｲｱﾛｸﾞを表示 =  [checked]" \
  "check box: 追加・削除などの確認ﾀﾞｲｱﾛｸﾞの表示 =  [checked]" "check box: 常に前に表示 = "
activate "$settei"
keys space
read_window ｱﾌﾟﾘｹｰｼｮﾝの設定
expect "a box unticked says so" "check box: 終了の確認ﾀﾞｲｱﾛｸﾞを表示 = " \
  "check box: 追加・削除などの確認ﾀﾞｲｱﾛｸﾞの表示 =  [checked]"
activate "$settei"
keys alt+F4
wait_gone "$settei"

# The saved colours, and the first deleted (削除, the question answered Yes).
activate "$main"
keys alt+i s
list=$(wait_window '^色情報読み込み$')
read_window 色情報読み込み
expect "the list reads its lines" "  list item: ｐｉｎｋ　　　　　 255   0 128 #FF0080" \
  "  list item: ｓｋｙ　　　　　　 135 206 235 #87CEEB"
activate "$list"
keys Tab Tab space
box=$(wait_window "$BOX")
activate "$box"
keys Return
wait_gone "$box"
read_window 色情報読み込み
expect "the line that is left" "  list item: ｓｋｙ　　　　　　 135 206 235 #87CEEB"
refuse "the deleted line is gone" "  list item: ｐｉｎｋ　　　　　 255   0 128 #FF0080"
activate "$list"
keys alt+F4
wait_gone "$list"

activate "$main"
keys alt+F4
box=$(wait_window "$BOX")
activate "$box"
keys Return
wait "${pids[0]}" || true
echo "screen reader (Active Accessibility): every reading as expected"
