#!/usr/bin/env bash
# The Windows installer as a Windows user meets it, under Wine: installed
# with msiexec /i, the program under Program Files\PRTintwise, a Start menu
# entry and an uninstall entry; the program started from the Start menu
# entry's target with its folder made read-only (immutable: root under Wine
# cannot be kept out of a folder otherwise) keeps its files in
# %APPDATA%\PRTintwise; a newer version's installer replaces the older one in
# place (one product, one entry); msiexec /x removes the program and its
# entries and leaves the user's files.
# Usage (on a Wine desktop, scripts/with-wine-desktop.sh; as root):
#   msi_wine.sh PRTintwise.msi NEWER.msi BUILD_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../e2e/x11_driver.sh
. "$here/../e2e/x11_driver.sh"
msi=$(readlink -f "$1")
newer=$(readlink -f "$2")
build=$(readlink -f "$3")
export LANG=${LANG:-ja_JP.UTF-8}
[ "$(id -u)" -eq 0 ] || { echo "msi_wine: needs root (chattr +i)" >&2; exit 77; }

E2E_WORK=$(mktemp -d)
closed=""
story_cleanup() {
  [ -z "$closed" ] || chattr -i "$closed" 2>/dev/null || true
}
trap end_story EXIT

msiexec() {  # what, arguments...
  local what=$1
  shift
  wine msiexec "$@" /qn /l*v "$(winepath -w "$E2E_WORK/msiexec.log")" </dev/null >>"$E2E_WORK/msiexec.out" 2>&1 ||
    die "msiexec $*: $what failed ($(tail -20 "$E2E_WORK/msiexec.log" 2>/dev/null | tr -d '\r'))"
}
unix() { winepath -u "$1" 2>/dev/null; }
folder=$(unix 'C:\Program Files\PRTintwise')
appdata=$(unix "$(wine cmd /c echo %APPDATA% 2>/dev/null </dev/null | tr -d '\r')")/PRTintwise
rm -rf "$appdata"

# The Start menu entries of every Start menu there is (the machine's, the
# user's), and the uninstall entries that name the program.
start_entries() { find "$WINEPREFIX/drive_c" -path '*/Start Menu/Programs/*' -iname 'PRTintwise*.lnk' 2>/dev/null; }
uninstall_entries() {
  wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s 2>/dev/null </dev/null |
    tr -d '\r' | awk '/^HKEY/ { key = $0 } /DisplayName +REG_SZ +PRTintwise$/ { print key }'
}
entry_value() {  # key name
  wine reg query "$1" /v "$2" 2>/dev/null </dev/null | tr -d '\r' | sed -n "s/^ *$2 \+REG_[A-Z_]\+ \+//p"
}
# The path a shortcut starts: its LinkInfo's local base path, as Windows
# reads it (MS-SHLLINK).
link_target() {
  python3 - "$1" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
flags = struct.unpack_from("<I", data, 0x14)[0]
at = 0x4C
if flags & 0x1:
    at += 2 + struct.unpack_from("<H", data, at)[0]
if not flags & 0x2:
    sys.exit("no LinkInfo")
size, header, info_flags, _, base = struct.unpack_from("<IIIII", data, at)
if header >= 0x24:
    unicode_base = struct.unpack_from("<I", data, at + 0x1C)[0]
    end = unicode_base
    while data[at + end:at + end + 2] != b"\0\0":
        end += 2
    print(data[at + unicode_base:at + end].decode("utf-16-le"))
else:
    print(data[at + base:data.index(b"\0", at + base)].decode("cp932"))
PY
}

echo "== msiexec /i"
msiexec install /i "$(winepath -w "$msi")"
for name in PRTintwise.exe prtintwise-palette.exe Readme.txt; do
  cmp -s "$build/$name" "$folder/$name" || die "C:\\Program Files\\PRTintwise\\$name missing or not the built one"
done
[ "$(start_entries | wc -l)" -eq 1 ] || die "Start menu entries: [$(start_entries)]"
entries=$(uninstall_entries)
[ "$(echo "$entries" | grep -c .)" -eq 1 ] || die "uninstall entries: [$entries]"
first_version=$(entry_value "$entries" DisplayVersion)
echo "ok: installed, one Start menu entry, one uninstall entry (version $first_version)"

echo "== the program started from the Start menu entry, its folder read-only"
target=$(link_target "$(start_entries)")
[ "$(unix "$target")" = "$folder/PRTintwise.exe" ] || die "the Start menu entry starts $target"
before=$(ls -lA --time-style=+%s "$folder")
chattr +i "$folder"
closed=$folder
(cd "$E2E_WORK" && exec wine "$target") >>"$E2E_WORK/program.log" 2>&1 &
pid=$!
pids+=("$pid")
main=$(wait_window "$MAIN")
wait_ready "$main"
activate "$main"
keys alt+F4
answer_box Return   # the quit question
wait_exit "$pid"
chattr -i "$folder"
closed=""
[ "$(ls -lA --time-style=+%s "$folder")" = "$before" ] || die "the program folder changed: $(ls -la "$folder")"
[ -f "$appdata/PRTintwise.ini" ] && [ -f "$appdata/PRTintwise.cpr" ] ||
  die "no files in %APPDATA%\\PRTintwise ($(ls -la "$appdata" 2>&1); $(cat "$E2E_WORK/program.log"))"
kept=$(cd "$appdata" && sha256sum PRTintwise.ini PRTintwise.cpr)
echo "ok: the files in %APPDATA%\\PRTintwise"

echo "== a newer version installed over it"
msiexec upgrade /i "$(winepath -w "$newer")"
entries=$(uninstall_entries)
[ "$(echo "$entries" | grep -c .)" -eq 1 ] || die "after the upgrade, uninstall entries: [$entries]"
newer_version=$(entry_value "$entries" DisplayVersion)
[ "$newer_version" != "$first_version" ] || die "the uninstall entry still names $first_version"
[ "$(start_entries | wc -l)" -eq 1 ] || die "after the upgrade, Start menu entries: [$(start_entries)]"
for name in PRTintwise.exe prtintwise-palette.exe Readme.txt; do
  [ -f "$folder/$name" ] || die "after the upgrade, no $name"
done
[ "$(cd "$appdata" && sha256sum PRTintwise.ini PRTintwise.cpr)" = "$kept" ] || die "the upgrade changed the user's files"
echo "ok: one product, version $newer_version, in place"

echo "== msiexec /x"
msiexec uninstall /x "$(winepath -w "$newer")"
[ ! -e "$folder" ] || die "left in C:\\Program Files\\PRTintwise: $(ls -A "$folder")"
[ -z "$(start_entries)" ] || die "the Start menu entry stays: $(start_entries)"
[ -z "$(uninstall_entries)" ] || die "the uninstall entry stays: $(uninstall_entries)"
[ "$(cd "$appdata" && sha256sum PRTintwise.ini PRTintwise.cpr)" = "$kept" ] || die "the uninstall changed the user's files"
echo "ok: removed; the user's files stay in %APPDATA%\\PRTintwise"
echo "msi story passed"
