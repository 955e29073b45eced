#!/usr/bin/env bash
# logrotate's copytruncate in the middle of a run: the copy holds the stretch the run has just
# counted, the log begins anew under the run. The run counts what the board writes after the
# cut and records where its count ended, so that the copy, counted afterwards as the sysop
# counts every rotated log, adds only what the run had not counted: every log-on once.
source "$E2E_LIB"

command -v strace > /dev/null || skip "strace is not installed"
strace -f -o /dev/null true 2> /dev/null || skip "strace cannot trace processes here"
no_leak_check_under_strace

total_logons() { "$RECORD_DUMP" | awk '$1 == "TotalLogons" { print $2 }'; }
logons() {  # logons FIRST COUNT
  for n in $(seq "$1" $(($1 + $2 - 1))); do
    printf '21:%02d CALLER %d (AKRON, OH) LOGGED ON AT 2400 BAUD  FRI, 12-16-94\r\n' $((n % 60)) "$n"
  done
}

stamped_record Tallyx.dat
logons 1 10 > ACTIVITY.LOG
"$TALLYX" --no-pause ACTIVITY.LOG > /dev/null 2>&1
logons 11 10 >> ACTIVITY.LOG

# The run is held at its first flush (its journal's, right behind the count) while logrotate
# copies the log and cuts it, and the board writes three more log-ons into the cut log.
timeout 60 strace -f -o /dev/null -e trace=fsync -e inject=fsync:delay_exit=4000000:when=1 \
  "$TALLYX" --no-pause ACTIVITY.LOG > /dev/null 2> errors.out &
traced=$!
sleep 1.5
cp ACTIVITY.LOG ACTIVITY.LOG.1
: > ACTIVITY.LOG
logons 21 3 >> ACTIVITY.LOG
wait "$traced"
check_eq "the run beside the cut: status" 0 $?
check_eq "the run beside the cut: its stretch and the board's lines after the cut" 23 "$(total_logons)"

"$TALLYX" --no-pause ACTIVITY.LOG.1 > /dev/null 2> errors.out
check_eq "the copy counted: status" 0 $?
check_eq "the copy counted: the run's stretch not again" 23 "$(total_logons)"

logons 24 2 >> ACTIVITY.LOG
"$TALLYX" --no-pause ACTIVITY.LOG > /dev/null 2> errors.out
check_eq "the next night: the new log's new lines once" 25 "$(total_logons)"

finish
