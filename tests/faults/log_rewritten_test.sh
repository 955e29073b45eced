#!/usr/bin/env bash
# The log cut back and written anew while TALLYX counts it (logrotate's copytruncate): the
# lines the board wrote after the cut are counted once, and the next run counts none twice.
source "$E2E_LIB"

separator=$(printf '=%.0s' $(seq 73))
count_of() { "$RECORD_DUMP" | awk -v f="$1" '$1 == f { print $2 }'; }
for n in $(seq 40); do
  printf '21:%02d CALLER %d LOGGED ON AT 2400 BAUD  FRI, 12-16-94\r\n' $((n % 60)) "$n"
done > ACTIVITY.LOG
: > Tallyx.dat  # a new installation's record, which is there: nothing to say of it
# A paced run on the real clock takes a tenth of a second a line: the cut comes mid-run.
( sleep 2
  cp ACTIVITY.LOG ACTIVITY.1 && : > ACTIVITY.LOG
  for n in 1 2 3; do printf '22:0%d CALLER %d LOGGED ON AT 9600 BAUD  FRI, 12-16-94\r\n' "$n" "$n" >> ACTIVITY.LOG; done
) &
cutter=$!
timeout 60 "$TALLYX" ACTIVITY.LOG > /dev/null 2> errors.out
check_eq "the run beside the cut: status" 0 $?
wait "$cutter"
check_eq "nothing on standard error" "" "$(cat errors.out)"
check_eq "the three log-ons written after the cut" 3 "$(count_of Logons9600)"
read_before_cut=$(count_of Logons2400)
[ "$read_before_cut" -le 40 ] || fail "more log-ons before the cut than there were: $read_before_cut"
tr '\r' '\n' < ACTIVITY.LOG | grep '^+++++ Tallyx Finish Event' > /dev/null || fail "the cut log is not marked"
timeout 60 "$TALLYX" --no-pause ACTIVITY.LOG > /dev/null 2>> errors.out
check_eq "the next run: status" 0 $?
check_eq "the next run counts none of them again" 3 "$(count_of Logons9600)"
check_eq "nor any of the old lines" "$read_before_cut" "$(count_of Logons2400)"
finish
