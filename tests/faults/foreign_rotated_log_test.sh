#!/usr/bin/env bash
# A run stopped between its marker and its save, then its log copied and cut before the next
# night, the copy made by a user who may not write the record (in a shared directory where
# anyone may make names): the next run as root does not take that copy for the stopped run's
# log, which it would count into the record and mark. It is refused, status 5, with the one
# line that names the copy and its owner; nothing is written, the copy left as it was. Given
# to root, the same copy is the stopped run's log: finished there, every log-on once. Needs
# root, a second user (setpriv) and strace, to stop the run after its marker.
source "$E2E_LIB"

[ "$(id -u)" = 0 ] || skip "needs root, to run TALLYX as root beside another user's file"
command -v setpriv > /dev/null || skip "setpriv is not installed"
command -v strace > /dev/null || skip "strace is not installed"
strace -f -o /dev/null true 2> /dev/null || skip "strace cannot trace processes here"
user=$(id -u nobody 2> /dev/null) || skip "there is no user nobody"
group=$(id -g nobody)
user_name=$(id -un nobody)
as_user() { setpriv --reuid="$user" --regid="$group" --clear-groups "$@"; }
no_leak_check_under_strace

other_users_fixture
total_logons() { "$RECORD_DUMP" | awk '$1 == "TotalLogons" { print $2 }'; }
logons() {  # logons FIRST COUNT
  for n in $(seq "$1" $(($1 + $2 - 1))); do
    printf '21:%02d CALLER %d (AKRON, OH) LOGGED ON AT 2400 BAUD  FRI, 12-16-94\r\n' $((n % 60)) "$n"
  done
}
marked() { tr '\r' '\n' < "$1" | grep -c '^+++++ Tallyx Finish Event'; }

# Runs TALLYX on $1 and kills it once its marker is in the log: every flush from the third
# on (the log's, behind the journal's two) is held for seconds, so the record is not saved.
stop_after_marker() {  # stop_after_marker LOG
  local before
  before=$(marked "$1")
  rm -f ../tallyx.pid
  timeout 60 strace -f -o /dev/null -e trace=fsync -e inject=fsync:delay_exit=5000000:when=3+ \
    sh -c 'echo $$ > ../tallyx.pid; exec "$0" --no-pause "$1"' ../bin-TALLYX "$1" > /dev/null 2>&1 &
  local traced=$!
  for _ in $(seq 1000); do [ "$(marked "$1")" -gt "$before" ] && break; sleep 0.01; done
  kill -KILL "$(cat ../tallyx.pid)"
  wait "$traced" 2> /dev/null
  [ "$(marked "$1")" -gt "$before" ] || fail "the stopped run did not mark $1"
  [ -s Tallyx.jnl ] || fail "the stopped run left no journal"
}

# A shared directory (sticky, anyone may make names), root's record and log: ten log-ons
# counted, ten more counted by a run stopped after its marker, three more behind it. Then the
# log is copied (by `$1`) to ACTIVITY.LOG.1 and cut, and the board begins it anew with five.
stopped_and_copied_by() {  # stopped_and_copied_by root|user
  rm -rf shared && mkdir shared && chmod 1777 shared && cd shared || exit 1
  stamped_record Tallyx.dat
  logons 1 10 > ACTIVITY.LOG
  ../bin-TALLYX --no-pause ACTIVITY.LOG > /dev/null 2>&1
  logons 11 10 >> ACTIVITY.LOG
  stop_after_marker ACTIVITY.LOG
  logons 21 3 >> ACTIVITY.LOG
  case $1 in
    root) cp ACTIVITY.LOG ACTIVITY.LOG.1 ;;
    user) as_user cp ACTIVITY.LOG ACTIVITY.LOG.1 ;;
  esac
  logons 24 5 > ACTIVITY.LOG
  cp ACTIVITY.LOG ../log.before && cp ACTIVITY.LOG.1 ../copy.before && cp Tallyx.dat ../record.before
}

stopped_and_copied_by user
check_eq "the copy is the other user's" "$user_name" "$(stat -c %U ACTIVITY.LOG.1)"
../bin-TALLYX --no-pause ACTIVITY.LOG > /dev/null 2> ../errors.out
check_eq "beside another user's copy: status" 5 $?
check_eq "beside another user's copy: the one line" \
  "TALLYX: a run of TALLYX on ACTIVITY.LOG was stopped before its counts were saved, and what \
it counted is only in a rotated log that is no file of these programs (ACTIVITY.LOG.1 belongs \
to $user_name, who may not write Tallyx.dat); give it to a user who may write Tallyx.dat and \
run TALLYX again, or remove Tallyx.jnl to go on without that run's lines; nothing was written" \
  "$(cat ../errors.out)"
cmp -s ACTIVITY.LOG ../log.before || fail "the refused run wrote the log"
cmp -s ACTIVITY.LOG.1 ../copy.before || fail "the refused run wrote the other user's copy"
cmp -s Tallyx.dat ../record.before || fail "the refused run wrote the record"
[ -s Tallyx.jnl ] || fail "the refused run dropped the journal"
check_eq "the copy still the other user's, its mode as it was" "$user_name 644" \
  "$(stat -c '%U %a' ACTIVITY.LOG.1)"

# Given to root, the sysop's answer to the line: believed, the stopped run finished in it.
chown root:root ACTIVITY.LOG.1
../bin-TALLYX --no-pause ACTIVITY.LOG > /dev/null 2> ../errors.out
check_eq "the copy given to root: status" "0 []" "$? [$(cat ../errors.out)]"
check_eq "the copy given to root: every log-on once" 28 "$(total_logons)"
check_eq "the copy given to root: marked as the stopped run would have" 3 "$(marked ACTIVITY.LOG.1)"
cd ..

# Root's own copy (logrotate's) is believed from the first.
stopped_and_copied_by root
../bin-TALLYX --no-pause ACTIVITY.LOG > /dev/null 2> ../errors.out
check_eq "root's copy: status" "0 []" "$? [$(cat ../errors.out)]"
check_eq "root's copy: every log-on once" 28 "$(total_logons)"
cd ..

finish
