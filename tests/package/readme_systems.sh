#!/usr/bin/env bash
# Each Readme.txt tells its own system's user what to do: the Windows one
# (in the zip and the installer) names none of the Linux commands and places,
# the Linux one (in the package and beside build/PRTintwise) none of the
# Windows ones; both tell of the palette tool and of the folder the files go
# to on their system; the rest, the same program on both, said alike.
# Usage: readme_systems.sh LINUX_README WINDOWS_README
set -euo pipefail
linux=$1
windows=$2
failures=0
lacks() {  # file what pattern...
  local file=$1 what=$2 pattern
  shift 2
  for pattern; do grep -qF -- "$pattern" "$file" || { echo "FAIL: $what Readme.txt never says $pattern" >&2; failures=$((failures + 1)); }; done
}
says() {  # file what pattern...
  local file=$1 what=$2 pattern
  shift 2
  for pattern; do
    if grep -nF -- "$pattern" "$file" >&2; then echo "FAIL: the $what Readme.txt says $pattern" >&2; failures=$((failures + 1)); fi
  done
}
says "$windows" Windows "make " "Linux" "~/" "/usr" "XDG_CONFIG_HOME" "man "
says "$linux" Linux "%APPDATA%" "Program Files" ".exe" "インストーラー" "msi"
lacks "$windows" Windows "prtintwise-palette" "%APPDATA%\\PRTintwise\\" "PRTintwise-<バージョン>"
lacks "$linux" Linux "prtintwise-palette" "~/.config/PRTintwise/" "make install" "/usr/lib/prtintwise/"
# What is the same on both systems (the colours, the menus, the settings, a
# second copy, the error messages) is said the same way in both: a change to
# one alone leaves the other telling its users something else.
shared() {  # file: all but the part from the folder of the files to the second-copy section
  sed '/^ファイルを置くフォルダは/,/^■ 同時に起動できるのは1つだけです/{/^■ 同時/!d}' "$1"
}
if ! differ=$(diff <(shared "$linux") <(shared "$windows")); then
  echo "FAIL: the two Readme.txt differ where they speak of the same program:" >&2
  echo "$differ" >&2
  failures=$((failures + 1))
fi
[ "$failures" -eq 0 ] || exit 1
echo "each Readme.txt speaks of its own system"
