#!/usr/bin/env bash
# The Debian package as a user of an installed program meets it: installed
# with dpkg into a scratch root of its own (never the machine's /usr), the
# program started from there as an ordinary user with a fresh home, a colour
# saved and the program closed through its window; its two files must land in
# the user's ~/.config/PRTintwise/, since the program folder under /usr is not
# the user's. Purging the package then leaves them as they were.
# Usage (as root, on a display with a window manager, see
# scripts/with-display.sh): install_deb.sh PACKAGE.deb SOURCE_DIR
set -euo pipefail
deb=$(readlink -f "$1")
source=$(readlink -f "$2")
# shellcheck source=../e2e/x11_driver.sh
. "$source/tests/e2e/x11_driver.sh"

[ "$(id -u)" -eq 0 ] || { echo "install_deb: needs root (dpkg --root, setpriv)" >&2; exit 77; }
user=nobody group=nogroup

# Under /tmp, not $TMPDIR: the ordinary user has to reach the program.
E2E_WORK=$(mktemp -d /tmp/prtintwise-deb.XXXXXX)
chmod 755 "$E2E_WORK"
root="$E2E_WORK/root"
home="$E2E_WORK/home"
pid=
finish() {
  local rc=$?
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  if [ $rc -eq 0 ]; then rm -rf "$E2E_WORK"
  else echo "kept for inspection: $E2E_WORK (program.log, failure-*.png)" >&2; fi
}
trap finish EXIT

# The version the package carries is the project's.
project_version=$(sed -n 's/^project(PRTintwise VERSION \([^ )]*\).*/\1/p' "$source/CMakeLists.txt")
deb_version=$(dpkg-deb -f "$deb" Version)
[ "$deb_version" = "$project_version" ] || die "package version $deb_version, project version $project_version"

# Its dependencies must exist and be met here, where the program will run on
# this system's libraries; apt only simulates.
flock /tmp/prtintwise-apt.lock apt-get --simulate -qq --no-install-recommends install "$deb" >/dev/null ||
  die "the package's dependencies cannot be met"

mkdir -p "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/info" "$root/var/log"
touch "$root/var/lib/dpkg/status"
# The scratch root holds none of the libraries the package depends on.
dpkg --root="$root" --force-depends --install "$deb" >"$E2E_WORK/dpkg.log" 2>&1 ||
  die "dpkg --install failed: $(cat "$E2E_WORK/dpkg.log")"

id=org.prtintwise.PRTintwise
folder="$root/usr/lib/prtintwise"
for path in usr/lib/prtintwise/PRTintwise usr/share/applications/$id.desktop usr/share/metainfo/$id.metainfo.xml \
    usr/share/icons/hicolor/48x48/apps/$id.png usr/share/icons/hicolor/scalable/apps/$id.svg \
    usr/share/man/man1/prtintwise.1.gz usr/share/doc/prtintwise/copyright \
    usr/bin/prtintwise-palette usr/share/man/man1/prtintwise-palette.1.gz; do
  [ -f "$root/$path" ] || die "the package installs no /$path"
done
[ "$(readlink -f "$root/usr/bin/prtintwise")" = "$folder/PRTintwise" ] || die "/usr/bin/prtintwise does not lead to the program"
cmp -s "$folder/Readme.txt" "$source/data/Readme.txt" || die "Readme.txt missing or different beside the program"
grep -qx "Exec=/usr/bin/prtintwise" "$root/usr/share/applications/$id.desktop" || die "the desktop entry starts another command"
echo "ok: installed into the scratch root"

# Both commands answer at a terminal as the user, with no display.
for command in prtintwise prtintwise-palette; do
  got=$(setpriv --reuid="$user" --regid="$group" --clear-groups env -i PATH=/usr/bin:/bin LANG=C.UTF-8 \
        "$root/usr/bin/$command" --version 2>&1) || die "$command --version: status $? ($got)"
  case $got in *" $project_version") ;; *) die "$command --version prints [$got]" ;; esac
done
echo "ok: prtintwise and prtintwise-palette answer --version"

# Qt wants a runtime folder, and would make one in /tmp otherwise.
mkdir -p "$home/runtime"
chmod 700 "$home/runtime"
chown -R "$user:$group" "$home"
files="$home/.config/PRTintwise"

# Started as the ordinary user, from the scratch root's /usr/bin and from a
# working folder the user cannot write.
(cd "$root" && exec setpriv --reuid="$user" --regid="$group" --clear-groups \
    env -i HOME="$home" XDG_RUNTIME_DIR="$home/runtime" DISPLAY="$DISPLAY" PATH=/usr/bin:/bin LANG=C.UTF-8 "$root/usr/bin/prtintwise") \
  >"$E2E_WORK/program.log" 2>&1 &
pid=$!
main=$(wait_window "$MAIN")
activate "$main"
keys ctrl+a
type_text 255
keys Tab
keys alt+i
keys a
hozon=$(wait_window '^色情報名前設定$')
activate "$hozon"
type_text deb
keys Tab space
answer_box Return                 # save question: Yes
answer_box Return "$last_box"     # saved
wait_gone "$hozon"
activate "$main"
keys alt+F4
answer_box Return                 # quit question: Yes
wait_exit "$pid"
pid=

[ -f "$files/PRTintwise.ini" ] || die "no PRTintwise.ini in ~/.config/PRTintwise ($(cat "$E2E_WORK/program.log"))"
{ printf '\003\000deb\377\000\000\000\000\000'; head -c 792 /dev/zero; } >"$E2E_WORK/deb.cpr"
cmp -s "$E2E_WORK/deb.cpr" "$files/PRTintwise.cpr" || die "PRTintwise.cpr does not hold deb 255 0 0 in slot 1"
[ "$(stat -c %U "$files" "$files/PRTintwise.ini" "$files/PRTintwise.cpr" | sort -u)" = "$user" ] ||
  die "the user's files are not the user's own"
[ -z "$(find "$root" -name 'PRTintwise.*')" ] || die "files written inside the installed tree"
echo "ok: the colour and the settings kept in ~/.config/PRTintwise"

before=$(cd "$files" && sha256sum PRTintwise.ini PRTintwise.cpr)
dpkg --root="$root" --purge prtintwise >"$E2E_WORK/dpkg.log" 2>&1 || die "dpkg --purge failed: $(cat "$E2E_WORK/dpkg.log")"
left=$(find "$root" -mindepth 1 -path "$root/var" -prune -o -print)
[ -z "$left" ] || die "the purged package left: $left"
after=$(cd "$files" && sha256sum PRTintwise.ini PRTintwise.cpr)
[ "$before" = "$after" ] || die "purging the package changed the user's files"
echo "ok: purged; the user's files stay"
echo "package story passed"
