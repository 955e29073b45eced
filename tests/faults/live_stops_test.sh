#!/usr/bin/env bash
# TALLYX stopped where a live board makes it hurt: killed at random moments while the board
# writes, and a log whose disk is full when the finish marker is due. After the next run
# every line the board wrote is counted once.
source "$E2E_LIB"

command -v faketime > /dev/null || skip "faketime is not installed (the runs need a fast clock)"
command -v prlimit > /dev/null || skip "prlimit is not installed (util-linux)"

total_logons() { "$RECORD_DUMP" | awk '$1 == "TotalLogons" { print $2 }'; }
logons() {  # logons FIRST COUNT: log-on lines FIRST.. as the board writes them
  for n in $(seq "$1" $(($1 + $2 - 1))); do
    printf '21:%02d CALLER %d (AKRON, OH) LOGGED ON AT 2400 BAUD  FRI, 12-16-94\r\n' $((n % 60)) "$n"
  done
}
board() {  # appends the lines of $2 to $1 one at a time, 0 to 30 ms apart
  local line gap
  RANDOM=$3  # a shell in the background starts with a generator of its own
  while IFS= read -r line; do  # the line feed is taken off, the carriage return kept
    printf '%s\n' "$line" >> "$1"
    printf -v gap '0.%03d' $((RANDOM % 31))
    sleep "$gap"
  done < "$2"
}
separator=$(printf '=%.0s' $(seq 73))
RANDOM=1994  # the moments are the same on every run of this test

# Killed at random moments while the board writes 30 more log-ons.
logons 1 40 > original.log
logons 41 30 > board.lines
stopped=0
for try in $(seq 8); do
  printf -v delay '0.%03d' $((RANDOM % 400))  # not in a subshell: that would reseed
  what="SIGKILL after ${delay}s beside the board"
  rm -rf run && mkdir run && cd run
  cp ../original.log ACTIVITY.LOG
  board ACTIVITY.LOG ../board.lines "$try" &
  board_pid=$!
  # The shell takes the clock with it and becomes TALLYX: the process killed is TALLYX.
  rm -f pid
  fixed_clock "2026-12-22 21:05:00" sh -c 'echo $$ > pid; exec "$0" ACTIVITY.LOG' "$TALLYX" > /dev/null 2>&1 &
  for _ in $(seq 500); do [ -s pid ] && break; sleep 0.01; done
  sleep "$delay"
  kill -KILL "$(cat pid)" 2> /dev/null && stopped=$((stopped + 1))
  wait "$!"
  wait "$board_pid"
  fixed_clock "2026-12-22 21:06:00" "$TALLYX" ACTIVITY.LOG > /dev/null 2> errors.out
  check_eq "$what: the next run" 0 $?
  check_eq "$what: every log-on counted once" 70 "$(total_logons)"
  [ -e Tallyx.jnl ] && fail "$what: a journal is left"
  cd ..
done
[ "$stopped" -ge 4 ] || fail "only $stopped runs were killed: the moments miss the runs"

# The log's disk full when the marker is due (a file size limit stops the log there, but
# not the record, which is smaller): the 30 bytes of the marker the disk took are written
# over in place as a line of 28 "=" and CR LF, which counts nothing (never cut off: a board
# appending in that moment would lose its line), and the record, saved only behind the
# marker, is as it was: the next run counts the stretch once.
mkdir full && cd full
logons 1 40 > ACTIVITY.LOG
"$TALLYX" ACTIVITY.LOG > /dev/null 2>&1 < /dev/null  # a record and a marked log to start from
logons 41 10 >> ACTIVITY.LOG
cp Tallyx.dat record.before
{ cat ACTIVITY.LOG; printf '%s\r\n' "$separator"; } > separated.log
limit=$(( $(stat -c %s separated.log) + 30 ))
( trap '' XFSZ; fixed_clock "2026-12-22 21:05:00" prlimit --fsize="$limit" "$TALLYX" ACTIVITY.LOG ) > /dev/null 2> errors.out
check_eq "a full log disk at the marker: status" 2 $?
check_eq "a full log disk at the marker: the report" \
  "TALLYX: cannot write ACTIVITY.LOG (cut back; Tallyx.dat left as it was before this run): error 27 (File too large)" \
  "$(cat errors.out)"
{ cat separated.log; printf '%s\r\n' "$(printf '=%.0s' $(seq 28))"; } > ended.log
cmp -s ACTIVITY.LOG ended.log || fail "the marker's bytes are not a line of \"=\" behind the separator"
cmp -s Tallyx.dat record.before || fail "Tallyx.dat is not put back"
[ -e Tallyx.jnl ] && fail "a journal is left"
fixed_clock "2026-12-22 21:06:00" "$TALLYX" ACTIVITY.LOG > /dev/null
check_eq "the next run counts the stretch once" 50 "$(total_logons)"
cd ..

finish
