#!/usr/bin/env bash
# The real TALLYX killed with its history's entry flushed and its journal not yet removed:
# strace holds every unlink of the run for a while, and the run is killed once the entry is
# in Tallyx.hst, which only the journal's removal follows. The board writes a line, the next
# run finishes the stopped one: the history has one entry, holding both runs' count.
source "$E2E_LIB"

command -v strace > /dev/null || skip "strace is not installed"
strace -f -o /dev/null true 2> /dev/null || skip "strace cannot trace processes here"
need python3

for n in $(seq 12); do
  printf '21:%02d CALLER %d (AKRON, OH) LOGGED ON AT 2400 BAUD  FRI, 12-16-94\r\n' $((n % 60)) "$n"
done > ACTIVITY.LOG
total_logons() { "$RECORD_DUMP" | awk '$1 == "TotalLogons" { print $2 }'; }
unlinks=unlink,unlinkat
timeout 60 strace -f -o /dev/null -e trace=$unlinks -e inject=$unlinks:delay_enter=3000000 \
  sh -c 'echo $$ > tallyx.pid; exec "$0" --no-pause ACTIVITY.LOG' "$TALLYX" > /dev/null 2> errors.out &
traced=$!
for _ in $(seq 3000); do [ "$(stat -c %s Tallyx.hst 2> /dev/null || echo 0)" -gt 100 ] && break; sleep 0.01; done
kill -KILL "$(cat tallyx.pid)"
wait "$traced"
[ -e Tallyx.jnl ] || fail "no journal beside the record: the kill came too late"
check_eq "the record in place holds the run's counts" 12 "$(total_logons)"

printf '21:59 ANN LEE (KENT, OH) LOGGED ON AT 9600 BAUD  FRI, 12-16-94\r\n' >> ACTIVITY.LOG
"$TALLYX" --no-pause ACTIVITY.LOG > /dev/null 2> errors.out
check_eq "the next run: status" 0 $?
check_eq "the next run: nothing said" "" "$(cat errors.out)"
check_eq "the record: every log-on counted once" 13 "$(total_logons)"
"$TLYX_RPT" --history - > history.csv
check_eq "one entry, with both runs' log-ons" "1 13" "$(python3 -c '
import csv
rows = list(csv.DictReader(open("history.csv", newline="", encoding="utf-8")))
print(len(rows), " ".join(row["TotalLogons"] for row in rows))')"
finish
