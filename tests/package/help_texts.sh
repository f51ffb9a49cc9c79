#!/usr/bin/env bash
# --help, -h, --version and -V as a user at a terminal meets them: printed
# on standard output, nothing on standard error, status 0, no display needed
# (none is given), and no file made beside the program or where it runs. The
# short form prints what the long one does. For the program itself, any other
# argument starts it as if there were none: its start-up writes its two files.
# Usage: help_texts.sh VERSION PROGRAM [RUNNER...]   (RUNNER: wine, for an exe)
set -euo pipefail
version=$1
program=$(readlink -f "$2")
shift 2
runner=("$@")
name=$(basename "$program")
work=$(mktemp -d)
pid=
trap '[ -z "$pid" ] || kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
mkdir "$work/program" "$work/cwd"
cp "$program" "$work/program/"
copy="$work/program/$name"
failures=0
fail() { echo "FAIL: $name $*" >&2; failures=$((failures + 1)); }

# No display of any kind, as in a console login or over ssh.
bare=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE)
run() {  # argument ; leaves $out, $err, $status
  status=0
  (cd "$work/cwd" && timeout 60 "${bare[@]}" "${runner[@]}" "$copy" "$1") >"$work/out" 2>"$work/err" </dev/null || status=$?
  out=$(tr -d '\r' <"$work/out")
  err=$(cat "$work/err")
}

for pair in "--help -h 使い方" "--version -V $version"; do
  read -r long short expected <<<"$pair"
  run "$long"
  long_out=$out
  [ "$status" -eq 0 ] || fail "$long: status $status ($err)"
  [ -z "$err" ] || fail "$long: on standard error: $err"
  grep -qF -- "$expected" <<<"$out" || fail "$long: [$out] without \"$expected\""
  run "$short"
  [ "$status" -eq 0 ] || fail "$short: status $status ($err)"
  [ "$out" = "$long_out" ] || fail "$short prints [$out], $long [$long_out]"
done
run --version
[ "$(wc -l <<<"$out")" -eq 1 ] || fail "--version prints more than one line: [$out]"
# A text that cannot be shown is a failure, not a success.
if [ -w /dev/full ] && [ ${#runner[@]} -eq 0 ]; then
  status=0
  (cd "$work/cwd" && "${bare[@]}" "$copy" --version) >/dev/full 2>/dev/null </dev/null || status=$?
  [ "$status" -eq 1 ] || fail "--version into a full disk: status $status"
fi
left=$(ls -A "$work/program" "$work/cwd" | grep -v -x -e "$name" -e '' -e "$work/program:" -e "$work/cwd:" || true)
[ -z "$left" ] || fail "made files: $left"

# Any other argument: the program starts as without it (on the offscreen
# platform, so without a display still), as its start-up's files show; the
# session's end then closes it as a log-off would.
if [ "$name" = PRTintwise ] && [ ${#runner[@]} -eq 0 ]; then
  (cd "$work/cwd" && exec env QT_QPA_PLATFORM=offscreen "$copy" --bogus -v file) >"$work/run.log" 2>&1 &
  pid=$!
  for _ in $(seq 400); do
    [ -f "$work/program/PRTintwise.ini" ] && [ -f "$work/program/PRTintwise.cpr" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  [ -f "$work/program/PRTintwise.ini" ] && [ -f "$work/program/PRTintwise.cpr" ] ||
    fail "--bogus -v file: the program did not start ($(cat "$work/run.log"))"
  kill -TERM "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=
fi

[ "$failures" -eq 0 ] || exit 1
echo "$name: help and version texts passed"
