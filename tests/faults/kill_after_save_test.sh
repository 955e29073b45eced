#!/usr/bin/env bash
# TALLYX killed at the moment that used to count a stretch twice: the new record in place,
# the journal not yet removed. strace holds the run right after the record's rename (the
# second: the journal's comes first), so the kill lands there every time. TLYX-SET is refused until TALLYX has finished
# the stopped run, and the next run of TALLYX counts every line once.
source "$E2E_LIB"

command -v strace > /dev/null || skip "strace is not installed"
strace -f -o /dev/null true 2> /dev/null || skip "strace cannot trace processes here"

# The real clock: a fast one would run strace's own timer fast too. A short log keeps the
# runs short all the same.
for n in $(seq 12); do
  printf '21:%02d CALLER %d (AKRON, OH) LOGGED ON AT 2400 BAUD  FRI, 12-16-94\r\n' $((n % 60)) "$n"
done > original.log
separator=$(printf '=%.0s' $(seq 73))
{ cat original.log; printf '%s\r\n' "$separator"; } > separated.log
total_logons() { "$RECORD_DUMP" | awk '$1 == "TotalLogons" { print $2 }'; }

cp original.log ACTIVITY.LOG
renames=rename,renameat,renameat2
timeout 60 strace -f -o /dev/null -e trace=$renames \
  -e inject=$renames:delay_exit=5000000:when=2 \
  sh -c 'echo $$ > tallyx.pid; exec "$0" ACTIVITY.LOG' "$TALLYX" > /dev/null 2> errors.out &
traced=$!
for _ in $(seq 1000); do [ -s Tallyx.dat ] && break; sleep 0.01; done
[ -s Tallyx.dat ] || fail "the record was never put in place"
kill -KILL "$(cat tallyx.pid)"
wait "$traced"

check_eq "the record in place holds the run's counts" 12 "$(total_logons)"
cmp -s -n "$(stat -c %s separated.log)" ACTIVITY.LOG separated.log || fail "the log lost what it had"
tr '\r' '\n' < ACTIVITY.LOG | grep '^+++++ Tallyx Finish Event' > /dev/null || fail "the log is not marked"
[ -e Tallyx.jnl ] || fail "no journal beside the record"
cp Tallyx.dat killed.dat

printf '\033\033[21~' | "$TLYX_SET" > /dev/null 2> setup.err
check_eq "TLYX-SET before TALLYX has finished the stopped run: status" 5 $?
check_eq "TLYX-SET says what to do" \
  "TLYX-SET: a run of TALLYX on ACTIVITY.LOG was stopped before it marked that log; run TALLYX ACTIVITY.LOG first; nothing was written" \
  "$(tail -n 1 setup.err)"
cmp -s Tallyx.dat killed.dat || fail "the refused TLYX-SET wrote Tallyx.dat"

"$TALLYX" ACTIVITY.LOG > /dev/null 2> errors.out
check_eq "the next run: status" 0 $?
check_eq "the next run: every log-on counted once" 12 "$(total_logons)"
[ -e Tallyx.jnl ] && fail "the journal is still there"
tail -c $((54 + 2 + 73 + 2)) ACTIVITY.LOG | tr '\r\n' '|#' |
  grep -qE "^\+\+\+\+\+ Tallyx Finish Event Date: [0-9]{2}-[0-9]{2}-[0-9]{4} Time: [0-9]{2}:[0-9]{2}\|#$separator\|#\$" ||
  fail "the log does not end marked"
printf '\033\033[21~' | "$TLYX_SET" > /dev/null 2>&1
check_eq "TLYX-SET afterwards" 0 $?

finish
