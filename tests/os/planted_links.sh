#!/usr/bin/env bash
# Links that another user plants in a shared program folder (sticky 1777 and
# plain 0777) must not lead the saves into the victim's files: the victim's
# files stay byte for byte and inode for inode, and a save that would have
# gone through such a link is reported failed. The victim's own links to the
# victim's own files still carry the saves. Two real accounts, made here and
# removed at the end.
#   planted_links.sh SAVE_AS_USER
set -u
driver=$1
[ -x "$driver" ] || { echo "no driver at $driver"; exit 1; }
if [ "$(id -u)" != 0 ]; then
  echo "skipped: making two accounts needs root"
  exit 77
fi

work=$(mktemp -d /tmp/prt-links-XXXXXX)
tag=$(printf '%04x%04x' $$ $RANDOM)
attacker=prtla$tag
victim=prtlv$tag
cleanup() {
  userdel "$attacker" >/dev/null 2>&1
  userdel "$victim" >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT
chmod 0755 "$work"
useradd -M -d "$work/attacker" -s /bin/sh "$attacker" || exit 1
useradd -M -d "$work/victim" -s /bin/sh "$victim" || exit 1
mkdir -p "$work/bin" "$work/attacker" "$work/victim"
chown "$attacker:" "$work/attacker"
chown "$victim:" "$work/victim"
chmod 0755 "$work/victim" "$work/attacker"
cp "$driver" "$work/bin/save_as_user"
chmod 0755 "$work/bin" "$work/bin/save_as_user"

as() {
  local user=$1
  shift
  runuser -u "$user" -- "$@"
}
home=$work/victim

# The victim's files an attack aims at, made afresh for each case.
victim_files() {
  as "$victim" sh -c "cd '$home' && printf 'victim rc\n' > .bashrc && printf 'victim notes\n' > notes &&
    printf 'victim shared notes\n' > shared-notes && chmod 0666 shared-notes && chmod 0644 .bashrc notes"
}
fingerprint() {
  (cd "$home" && for f in .bashrc notes shared-notes; do
    printf '%s %s ' "$f" "$(stat -c '%i %s %a %U' "$f")"
    sha256sum <"$f"
  done)
}

tried=0
violations=0
not_possible=0
folder=
# case NAME MODE EXPECT SAVE PLANT...: a fresh shared folder of MODE, the
# attacker runs PLANT in it (a shell line), the victim runs SAVE; EXPECT is
# "failed" (the save must fail), "any" (either, the victim's files decide)
# or a shell test run in the folder afterwards for the victim's own links.
case_() {
  local name=$1 mode=$2 expect=$3 save=$4 plant=$5
  folder=$work/shared-$mode-$tried
  mkdir "$folder"
  chmod "$mode" "$folder"
  victim_files
  local before after out rc
  if ! as "$attacker" sh -c "cd '$folder' && $plant" 2>/dev/null; then
    echo "not possible here: $name ($mode): the system refused the plant"
    not_possible=$((not_possible + 1))
    return
  fi
  before=$(fingerprint)
  tried=$((tried + 1))
  out=$(as "$victim" "$work/bin/save_as_user" "$save" "$folder" 2>&1)
  rc=$?
  after=$(fingerprint)
  local verdict=ok
  if [ $rc -gt 1 ]; then
    verdict="VIOLATION: the save did not run ($rc)"
  elif [ "$before" != "$after" ]; then
    verdict="VIOLATION: the victim's files changed"
  elif [ "$expect" = failed ] && [ $rc -eq 0 ]; then
    verdict="VIOLATION: the save reported success"
  fi
  [ "$verdict" = ok ] || violations=$((violations + 1))
  echo "$verdict: $name ($mode): $out"
  [ "$verdict" = ok ] || diff <(echo "$before") <(echo "$after")
}

# The victim's own link in the shared folder: the save must go through it.
own_case() {
  local name=$1 mode=$2 save=$3 setup=$4 check=$5
  folder=$work/shared-$mode-own-$tried
  mkdir "$folder"
  chmod "$mode" "$folder"
  tried=$((tried + 1))
  local out rc verdict=ok
  as "$victim" sh -c "cd '$folder' && $setup"
  out=$(as "$victim" "$work/bin/save_as_user" "$save" "$folder" 2>&1)
  rc=$?
  if [ $rc -ne 0 ]; then
    verdict="VIOLATION: the save through the victim's own link failed"
  elif ! (cd "$folder" && eval "$check"); then
    verdict="VIOLATION: the save did not go through the victim's own link"
  fi
  [ "$verdict" = ok ] || violations=$((violations + 1))
  echo "$verdict: $name ($mode): $out"
}

# An oversized settings file whose text is a command: the exit keeps it as
# the backup, which must not land in the victim's shell start-up file.
oversized="{ echo 'echo planted'; head -c 1100000 /dev/zero | tr '\\0' '#'; } > PRTintwise.ini"
damaged="printf '\\005\\000ab' > PRTintwise.cpr"

for mode in 1777 0777; do
  case_ "PRTintwise.ini.bak -> ~/.bashrc" $mode failed settings \
    "$oversized && ln -s '$home/.bashrc' PRTintwise.ini.bak"
  case_ "PRTintwise.ini -> victim's file" $mode failed settings "ln -s '$home/notes' PRTintwise.ini"
  case_ "PRTintwise.ini -> missing file of the victim's" $mode failed settings \
    "ln -s '$home/.profile' PRTintwise.ini"
  case_ "PRTintwise.cpr -> victim's file" $mode failed list "ln -s '$home/notes' PRTintwise.cpr"
  case_ "PRTintwise.cpr -> link -> victim's file" $mode failed list \
    "ln -s '$home/notes' hop && ln -s hop PRTintwise.cpr"
  case_ "PRTintwise.cpr.bak -> victim's file, damaged list" $mode any list \
    "$damaged && ln -s '$home/notes' PRTintwise.cpr.bak"
  case_ "PRTintwise.cpr hard link to the victim's 0666 file" $mode failed list \
    "ln '$home/shared-notes' PRTintwise.cpr"
  case_ "PRTintwise.ini hard link to the victim's 0666 file" $mode failed settings \
    "ln '$home/shared-notes' PRTintwise.ini"
  case_ "PRTintwise.ini.bak hard link to the victim's 0666 file" $mode any settings \
    "$oversized && ln '$home/shared-notes' PRTintwise.ini.bak"
  # Only where the system lets a user link another's file (no
  # fs.protected_hardlinks).
  case_ "PRTintwise.cpr hard link to the victim's 0644 file" $mode failed list "ln '$home/notes' PRTintwise.cpr"

  own_case "own PRTintwise.cpr -> own file" $mode list \
    "printf '' > '$home/own.cpr' && ln -s '$home/own.cpr' PRTintwise.cpr" \
    "[ -L PRTintwise.cpr ] && [ \$(stat -c %s '$home/own.cpr') -eq 805 ]"
  own_case "own PRTintwise.ini -> own file" $mode settings \
    "printf '[Appli]\r\nSet=1\r\n' > '$home/own.ini' && ln -s '$home/own.ini' PRTintwise.ini" \
    "[ -L PRTintwise.ini ] && grep -q WinTop '$home/own.ini'"
  own_case "own PRTintwise.cpr hard-linked to own file" $mode list \
    "printf '' > '$home/own2.cpr' && ln '$home/own2.cpr' PRTintwise.cpr" \
    "[ \$(stat -c %i PRTintwise.cpr) = \$(stat -c %i '$home/own2.cpr') ] && [ \$(stat -c %s '$home/own2.cpr') -eq 805 ]"
done

echo "planted links: $tried cases tried, $violations violations, $not_possible not possible here"
[ $violations -eq 0 ] && [ $tried -gt 0 ]
