#!/usr/bin/env bash
# Runs the two-user test of the instance lock (its argument) as root with two
# accounts of its own: made here under names no other test run uses, their
# homes in a folder of this run, and removed however the test ends. Without
# root it is skipped (77).
set -u
binary=$1
if [ "$(id -u)" != 0 ]; then
  echo "skipped: needs root to make the two accounts"
  exit 77
fi
if ! command -v useradd >/dev/null || ! command -v userdel >/dev/null; then
  echo "skipped: no useradd here"
  exit 77
fi

work=$(mktemp -d /tmp/prt-two-user-XXXXXX)
chmod 755 "$work"
tag=$(printf '%x%s' $$ "$(od -An -N3 -tx1 /dev/urandom | tr -d ' \n')")
victim=prtlv$tag
other=prtlo$tag
made=()
cleanup() {
  for user in "${made[@]}"; do
    uid=$(id -u "$user" 2>/dev/null) && rm -rf "/tmp/prtintwise-$uid"
    userdel -r -f "$user" >/dev/null 2>&1 || userdel -f "$user" >/dev/null 2>&1
  done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

# useradd refuses while another run holds the account files; it is tried
# again for a while then.
add_user() {
  local try
  for try in $(seq 1 50); do
    if useradd -m -b "$work" -K UMASK=077 -U -s /usr/sbin/nologin "$1" 2>"$work/useradd.err"; then
      made+=("$1")
      return 0
    fi
    grep -qi "lock" "$work/useradd.err" || break
    sleep 0.2
  done
  cat "$work/useradd.err" >&2
  return 1
}
add_user "$victim" || exit 1
add_user "$other" || exit 1

PRT_VICTIM=$victim PRT_OTHER=$other PRT_TWO_USER_DIR=$work "$binary"
