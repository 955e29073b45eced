#!/usr/bin/env bash
# A log of 300 MB with the last run's marker near its end and 1,000 new lines behind it: the
# run starts at the resume point beside the record and reads a few megabytes, not the whole
# log, and shows the same screen and leaves the same record as a run that searched the log.
source "$E2E_LIB"

need strace faketime
strace -f -o /dev/null true 2> /dev/null || skip "strace cannot trace processes here"

separator=$(printf '=%.0s' $(seq 73))
yes $'18:13 BULLETIN #3 READ\r' | head -c 300000000 > ACTIVITY.LOG
printf '18:13 BULLETIN #3 READ\r\n' >> ACTIVITY.LOG
fixed_clock "2026-12-22 21:05:00" "$TALLYX" --no-pause ACTIVITY.LOG > /dev/null 2> errors.out ||
  fail "the first run ended with status $?"
[ -s Tallyx.pos ] || fail "no resume point beside the record"
for n in $(seq 1000); do
  printf '21:%02d CALLER %d LOGGED ON AT 2400 BAUD  FRI, 12-16-94\r\n' $((n % 60)) "$n"
done >> ACTIVITY.LOG
cp Tallyx.dat before.dat
cp ACTIVITY.LOG before.log

# The run from the resume point, its reads traced; the clock stands still for both runs, so
# that their screens show the same times (-f: a date alone would start a running clock).
faketime -f "2026-12-22 21:06:00" strace -f -e trace=read,pread64 -o reads.out \
  "$TALLYX" --no-pause ACTIVITY.LOG > screen.out 2> errors.out || fail "the run ended with status $?"
bytes_read=$(awk -F'= ' '/^[0-9]+ +(read|pread64)\(/ && $NF+0 > 0 { sum += $NF } END { print sum + 0 }' reads.out)
echo "bytes read by the run from the resume point: $bytes_read"
[ "$bytes_read" -lt 8000000 ] || fail "the run read $bytes_read bytes of a 300 MB log"
cp Tallyx.dat resumed.dat

# The same run without a resume point: it searches the whole log.
cp before.dat Tallyx.dat
cp before.log ACTIVITY.LOG
rm Tallyx.pos
faketime -f "2026-12-22 21:06:00" "$TALLYX" --no-pause ACTIVITY.LOG > searched.out 2>> errors.out ||
  fail "the searching run ended with status $?"
check_eq "the same record" "" "$(cmp Tallyx.dat resumed.dat 2>&1)"
check_eq "the same screen" "" "$(cmp screen.out searched.out 2>&1)"
check_eq "the log-ons counted" "TotalLogons 1000" "$("$RECORD_DUMP" | grep '^TotalLogons ')"
check_eq "nothing on standard error" "" "$(cat errors.out)"
rm -f ACTIVITY.LOG before.log
finish
