#!/usr/bin/env bash
# Installs the build into a scratch prefix (with a blank in its name, as home
# folders sometimes have) and checks what a desktop and a software centre
# read from it: the validators' verdicts, that every name the files refer to
# exists, that the launcher starts the program in its own writable folder;
# the install stripped, and each uninstall removing what its prefix received.
# Usage: check-install.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
id=org.prtintwise.PRTintwise

work=$(mktemp -d)
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
prefix="$work/my prefix"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# What the prefix holds before: the install must leave it, and the uninstall
# too.
mkdir -p "$prefix/bin" "$prefix/share/applications"
echo other >"$prefix/bin/other-program"
echo other >"$prefix/share/applications/other.desktop"
bash "$source/scripts/install.sh" "$build" "$prefix" >"$work/install.log" || { cat "$work/install.log"; exit 1; }

folder="$prefix/lib/prtintwise"
desktop="$prefix/share/applications/$id.desktop"
metainfo="$prefix/share/metainfo/$id.metainfo.xml"

[ -x "$folder/PRTintwise" ] || fail "no program in lib/prtintwise"
cmp -s "$folder/Readme.txt" "$source/data/Readme.txt" || fail "Readme.txt missing or different beside the program"
[ -x "$prefix/bin/prtintwise" ] || fail "no launcher in bin"
[ -x "$prefix/bin/prtintwise-palette" ] || fail "no prtintwise-palette in bin"
for page in prtintwise prtintwise-palette; do
  [ -f "$prefix/share/man/man1/$page.1" ] || fail "no manual page $page.1"
done
# Installed as the package installs them, without debug sections.
for program in "$folder/PRTintwise" "$prefix/bin/prtintwise-palette"; do
  if readelf -S "$program" | grep -q '\.debug_'; then fail "$program is not stripped"; fi
done
"$prefix/bin/prtintwise-palette" --version | grep -q "^prtintwise-palette (PRTintwise) [0-9]" ||
  fail "the installed palette tool does not run"

for size in 16 22 24 32 48 64 128 256; do
  png="$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png"
  if [ -f "$png" ]; then
    got=$(identify -format '%wx%h' "$png")
    [ "$got" = "${size}x${size}" ] || fail "$png is $got"
  else
    fail "no $size px icon"
  fi
done
[ -f "$prefix/share/icons/hicolor/scalable/apps/$id.svg" ] || fail "no scalable icon"

# The validators' exit status alone lets warnings through; their output is
# the verdict.
if ! out=$(appstreamcli validate --no-net "$metainfo" 2>&1); then
  fail "appstreamcli: $out"
elif echo "$out" | grep -qE '^[EW]:'; then
  fail "appstreamcli reports: $out"
fi
if ! out=$(desktop-file-validate "$desktop" 2>&1) || [ -n "$out" ]; then
  fail "desktop-file-validate: $out"
fi

# Each command the metainfo says the package provides, and each page the
# manual pages refer to, is installed; the pages read without a warning.
for binary in $(sed -n 's|.*<binary>\(.*\)</binary>.*|\1|p' "$metainfo"); do
  [ -x "$prefix/bin/$binary" ] || fail "the metainfo names the command $binary, which is not installed"
done
for page in "$prefix"/share/man/man1/*.1; do
  if ! out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null) || [ -n "$out" ]; then
    fail "man $(basename "$page"): $out"
  fi
  for ref in $(grep -o 'B[RI]* *prtintwise[a-z\\-]*\s*(1)' "$page" | sed 's/^B[RI]* *//; s/\\-/-/g; s/ *(1)//' | sort -u); do
    [ -f "$prefix/share/man/man1/$ref.1" ] || fail "$(basename "$page") refers to $ref(1), which is not installed"
  done
done
# Where the program's page says Readme.txt is, beside the program.
grep -q 'lib/prtintwise/Readme.txt' "$prefix/share/man/man1/prtintwise.1" || fail "the manual page does not say where Readme.txt is"

# The names the two files give must be the installed ones.
grep -qx "Icon=$id" "$desktop" || fail "desktop entry names another icon"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" || fail "metainfo launches another entry"
# Exec holds the launcher's path quoted for the blank; undo the two escapes.
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
exec_path=$(printf '%s' "$exec_line" | sed -e 's/\\\\/\\/g' -e 's/^"\(.*\)"$/\1/' -e 's/\\\(.\)/\1/g')
[ "$exec_path" = "$prefix/bin/prtintwise" ] || fail "Exec=$exec_line does not name the launcher"

# Started through a link elsewhere, as a user's ~/bin might hold it, the
# launcher still runs the program in lib/prtintwise, which writes its files
# there at start-up.
if command -v Xvfb >/dev/null && [ -x "$source/scripts/with-display.sh" ]; then
  mkdir -p "$work/elsewhere"
  ln -s "$prefix/bin/prtintwise" "$work/elsewhere/prtintwise"
  cat >"$work/run-launcher.sh" <<'EOS'
"$1" 2>"$2/launcher.err" &
pid=$!
for _ in $(seq 200); do
  [ -f "$3/PRTintwise.ini" ] && [ -f "$3/PRTintwise.cpr" ] && break
  kill -0 $pid 2>/dev/null || break
  sleep 0.05
done
kill $pid 2>/dev/null
wait $pid 2>/dev/null
exit 0
EOS
  (cd "$work" && "$source/scripts/with-display.sh" bash "$work/run-launcher.sh" \
      "$work/elsewhere/prtintwise" "$work" "$folder")
  [ -f "$folder/PRTintwise.ini" ] || fail "launcher: no PRTintwise.ini in the program folder ($(cat "$work/launcher.err"))"
  [ -f "$folder/PRTintwise.cpr" ] || fail "launcher: no PRTintwise.cpr in the program folder"
  [ ! -e "$work/PRTintwise.ini" ] && [ ! -e "$work/elsewhere/PRTintwise.ini" ] || fail "launcher: settings written outside the program folder"
fi

# A second prefix, named with the characters a shell or make would take
# apart; then each uninstall removes what its own prefix received and nothing
# else: the other prefix, the files that were there before and the user's two
# files (kept in the program folder of the first) all stay.
second="$work/it's \$HOME \$(x) \"two\""
bash "$source/scripts/install.sh" "$build" "$second" >"$work/install2.log" || fail "second install: $(cat "$work/install2.log")"
[ -x "$second/lib/prtintwise/PRTintwise" ] || fail "nothing installed in $second"
listing() { (cd "$1" && find . | sort); }
second_before=$(listing "$second")
bash "$source/scripts/install.sh" "$build" "$prefix" >"$work/install3.log" || fail "install again: $(cat "$work/install3.log")"
bash "$source/scripts/uninstall.sh" "$prefix" >"$work/uninstall.log" || fail "uninstall: $(cat "$work/uninstall.log")"
left=$(listing "$prefix" | tr '\n' ' ')
expected=". ./bin ./bin/other-program ./share ./share/applications ./share/applications/other.desktop "
if [ -f "$folder/PRTintwise.ini" ]; then
  expected=". ./bin ./bin/other-program ./lib ./lib/prtintwise ./lib/prtintwise/PRTintwise.cpr ./lib/prtintwise/PRTintwise.ini ./share ./share/applications ./share/applications/other.desktop "
fi
[ "$left" = "$expected" ] || fail "uninstall left [$left], expected [$expected]"
[ "$(listing "$second")" = "$second_before" ] || fail "uninstalling one prefix changed the other"
# Through make, which must take the prefix as typed.
make -C "$source" --no-print-directory uninstall PREFIX="$second" >"$work/uninstall2.log" 2>&1 ||
  fail "make uninstall: $(cat "$work/uninstall2.log")"
[ ! -e "$second" ] || fail "uninstall left [$(listing "$second" | tr '\n' ' ')] of a prefix the install made"

[ "$failures" -eq 0 ] || exit 1
echo "install checks passed"
