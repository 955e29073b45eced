#!/usr/bin/env bash
# A record made read-only for a night refuses that night's runs, and leaves nothing that
# keeps the board's user out once it can be written again: the lock files stay readable and
# writable by their owner, and a lock file whose owner finds it with a wrong mode is put
# right. Needs root, to run the programs as the board's user (setpriv).
source "$E2E_LIB"

[ "$(id -u)" = 0 ] || skip "needs root, to run the programs as the board's user"
command -v setpriv > /dev/null || skip "setpriv is not installed"
user=$(id -u nobody 2> /dev/null) || skip "there is no user nobody"
group=$(id -g nobody)
as_user() { setpriv --reuid="$user" --regid="$group" --clear-groups "$@"; }

other_users_fixture
run() {  # run PROGRAM: as the board's user, status in $status, standard error in errors.out
  case $1 in
    TALLYX) as_user ../bin-TALLYX --no-pause ACTIVITY.LOG > /dev/null 2> ../errors.out ;;
    TLYX-SET) printf 'Piped board\r\033\033[21~' | as_user ../bin-TLYX-SET > /dev/null 2> ../errors.out ;;
  esac
  status=$?
}
modes() { stat -c '%a' Tallyx.lck Tallylog.lck | tr '\n' ' ' | sed 's/ $//'; }

# What the board's user may do with its lock files: a record of 0644 gives 0600 locks, one
# of 0664 0660 (the group may write the record, so it may take the lock).
for case in "644|600 600" "664|660 660"; do
  IFS='|' read -r writable locks <<< "$case"
  mkdir board && chown "$user:$group" board && cd board
  install -m 644 -o "$user" -g "$group" ../original.log ACTIVITY.LOG
  install -m "$writable" -o "$user" -g "$group" ../original.dat Tallyx.dat
  run TALLYX
  check_eq "record $writable, the first night: exit status" 0 "$status"
  chmod 444 Tallyx.dat
  for program in TALLYX TLYX-SET; do
    run "$program"
    check_eq "record $writable, the read-only night, $program: a failure to open the record" \
      "2|$program: cannot open Tallyx.dat: error 13 (Permission denied)" "$status|$(cat ../errors.out)"
  done
  check_eq "record $writable, after the read-only night: the lock files' modes" "600 600" "$(modes)"
  chmod "$writable" Tallyx.dat
  for program in TALLYX TLYX-SET; do
    run "$program"
    check_eq "record $writable, writable again, $program: exit status" 0 "$status"
    check_eq "record $writable, writable again, $program: nothing on standard error" "" "$(cat ../errors.out)"
  done
  check_eq "record $writable, writable again: the lock files' modes" "$locks" "$(modes)"
  cd .. && rm -rf board
done

# Lock files an older run left with no permissions at all: the owner's next run puts them
# right and runs.
mkdir board && chown "$user:$group" board && cd board
install -m 644 -o "$user" -g "$group" ../original.log ACTIVITY.LOG
install -m 644 -o "$user" -g "$group" ../original.dat Tallyx.dat
install -m 000 -o "$user" -g "$group" /dev/null Tallyx.lck
install -m 000 -o "$user" -g "$group" /dev/null Tallylog.lck
for program in TLYX-SET TALLYX; do
  run "$program"
  check_eq "lock files of mode 0000, $program: exit status" 0 "$status"
  check_eq "lock files of mode 0000, $program: nothing on standard error" "" "$(cat ../errors.out)"
done
check_eq "lock files of mode 0000 put right" "600 600" "$(modes)"
check_eq "lock files of mode 0000: still the owner's" "$user:$group $user:$group" \
  "$(stat -c '%u:%g' Tallyx.lck Tallylog.lck | tr '\n' ' ' | sed 's/ $//')"
cd .. && rm -rf board

finish
