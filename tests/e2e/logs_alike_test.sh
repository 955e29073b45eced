#!/usr/bin/env bash
# Logs that begin with the same lines, counted into one record in turn: two nodes, a log
# copied to begin a new one, a log moved elsewhere. Each is a log of its own unless it holds
# the last run's marker where that run put it; only the log at the path the resume point was
# made for can have had its marker written over by the board.
source "$E2E_LIB"

total_logons() { "$RECORD_DUMP" | awk '$1 == "TotalLogons" { print $2 }'; }
logons() {  # logons FIRST COUNT
  for n in $(seq "$1" $(($1 + $2 - 1))); do
    printf '21:%02d CALLER %d (AKRON, OH) LOGGED ON AT 2400 BAUD  FRI, 12-16-94\r\n' $((n % 60)) "$n"
  done
}
count() {  # count LOG: a run without pauses; its notices in notices.out
  "$TALLYX" --no-pause "$1" > /dev/null 2> notices.out
  check_eq "TALLYX $1: status" 0 $?
}
notice_about() { grep -c "wrote over the finish marker" notices.out; }

# Two nodes whose logs begin with the same five lines (one begun as a copy of the other):
# the second node's log is counted whole, without a word about a marker written over.
mkdir nodes && cd nodes
stamped_record Tallyx.dat
logons 1 5 > NODE1.LOG
cp NODE1.LOG NODE2.LOG
count NODE1.LOG
logons 6 2 >> NODE2.LOG
count NODE2.LOG
check_eq "a log that begins alike: all its lines counted" 12 "$(total_logons)"
check_eq "a log that begins alike: no notice" 0 "$(notice_about)"
# And each goes on from its own marker.
logons 8 3 >> NODE1.LOG
logons 11 4 >> NODE2.LOG
count NODE1.LOG
count NODE2.LOG
check_eq "each log's next lines counted once" 19 "$(total_logons)"
cd ..

# A log moved to another path holds the last run's marker: it is the same log, known by its
# bytes, and only the lines behind the marker are counted.
mkdir moved && cd moved
stamped_record Tallyx.dat
logons 1 5 > ACTIVITY.LOG
count ACTIVITY.LOG
logons 6 2 >> ACTIVITY.LOG
mkdir old && mv ACTIVITY.LOG old/ACTIVITY.001
count old/ACTIVITY.001
check_eq "a moved log: the lines behind its marker counted once" 7 "$(total_logons)"
check_eq "a moved log: no notice" 0 "$(notice_about)"
cd ..

# The board at the log's own path, holding its place, wrote over the marker and both
# separators: its lines are counted once, with the notice. A copy of that log at another
# path, counted beside the same resume point into a record of its own, is counted from its
# start, without the notice.
mkdir overwritten && cd overwritten
stamped_record Tallyx.dat
logons 1 5 > ACTIVITY.LOG
count ACTIVITY.LOG
size=$(stat -c %s ACTIVITY.LOG)
front=$((5 * 71))
logons 6 3 | dd of=ACTIVITY.LOG bs=1 seek=$front conv=notrunc status=none
[ "$(stat -c %s ACTIVITY.LOG)" -gt "$size" ] || fail "the board's lines do not cover the marker"
mkdir ../copy && cp ACTIVITY.LOG ../copy/COPY.LOG && cp Tallyx.pos ../copy/
count ACTIVITY.LOG
check_eq "the board wrote over the marker: every line counted once" 8 "$(total_logons)"
check_eq "the board wrote over the marker: the notice" 1 "$(notice_about)"
cd ../copy
stamped_record Tallyx.dat
count COPY.LOG
check_eq "the same bytes at another path: a log of its own, counted from its start" 8 \
  "$(total_logons)"
check_eq "the same bytes at another path: no notice" 0 "$(notice_about)"
cd ..

finish
