#!/usr/bin/env bash
# A first run without pauses (no resume point, no journal) reads each byte of the log about once:
# it counts as its first pass goes, starting again at each marker line, on one thread and on
# several, with the same record and log. A log with a marker in its middle has only
# the lines behind it counted.
source "$E2E_LIB"

need strace faketime
strace -f -o /dev/null true 2> /dev/null || skip "strace cannot trace processes here"
no_leak_check_under_strace

yes $'18:13 CALLER LOGGED ON AT 2400 BAUD  FRI, 12-16-94\r\nUploaded X.ZIP using Zmodem\r' |
  head -c 20000000 > front.log
printf 'LOGGED OFF NORMALLY\r\n+++++ Tallyx Finish Event Date: 12-21-2026 Time: 23:05\r\n' > marker.log
yes $'18:14 BULLETIN #3 READ\r\nDOWNLOADED A.ZIP USING HS/LINK\r' | head -c 20000000 > back.log
printf 'LOGGED OFF NORMALLY\r\n' >> back.log

for shape in plain marked; do
  if [ "$shape" = plain ]; then cat front.log back.log > log.in; else cat front.log marker.log back.log > log.in; fi
  size=$(stat -c %s log.in)
  for threads in 1 3; do
    mkdir "run-$shape-$threads" && cd "run-$shape-$threads"
    cp ../log.in ACTIVITY.LOG
    : > Tallyx.dat  # a new installation's record, which is there: nothing to say of it
    faketime "2026-12-22 21:05:00" strace -f -e trace=read,pread64 -o reads.out \
      "$TALLYX" --no-pause --threads "$threads" ACTIVITY.LOG > screen.out 2> errors.out ||
      fail "the $shape first run on $threads threads ended with status $?"
    # A read on another thread may be written in two pieces, "pread64(... <unfinished ...>"
    # and its end, "<... pread64 resumed> ...) = N".
    bytes_read=$(awk -F'= ' '/^[0-9]+ +(read\(|pread64\(|<\.\.\. (read|pread64) resumed>)/ && /= [0-9]+$/ { sum += $NF } END { print sum + 0 }' reads.out)
    echo "$shape log of $size bytes, $threads threads: $bytes_read bytes read"
    # Once, and a few KiB around the cuts and the marker; a second pass would be twice.
    [ "$bytes_read" -lt $((size + size / 20)) ] ||
      fail "the $shape first run on $threads threads read $bytes_read bytes of a $size-byte log"
    check_eq "nothing on standard error ($shape, $threads threads)" "" "$(cat errors.out)"
    cd ..
  done
  for threads in 3; do
    check_eq "the same record on 1 and $threads threads ($shape)" "" "$(cmp "run-$shape-1/Tallyx.dat" "run-$shape-$threads/Tallyx.dat" 2>&1)"
    check_eq "the same log on 1 and $threads threads ($shape)" "" "$(cmp "run-$shape-1/ACTIVITY.LOG" "run-$shape-$threads/ACTIVITY.LOG" 2>&1)"
  done
done
# Behind the marker only its lines: downloads, no log-on; without one, the log-ons too.
(cd run-marked-3 && check_eq "no log-on behind the marker" "TotalLogons 0" "$("$RECORD_DUMP" | grep '^TotalLogons ')")
(cd run-plain-3 && check_eq "every log-on of a log without a marker" "TotalLogons $(grep -a -c 'LOGGED ON AT 2400' ../front.log)" "$("$RECORD_DUMP" | grep '^TotalLogons ')")
finish
