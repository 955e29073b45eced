#!/usr/bin/env bash
# A board in the real DOSBox that opens its activity log once, keeps it open and writes at
# its own position (HOLDER.COM, assembled here). DOSBox keeps such a board's writes in a
# buffer of its own and hands them to the host a buffer at a time, at the board's position:
# the host sees nothing of a line for a while, then 4 KiB at once, cut anywhere in a line,
# and whatever TALLYX appended meanwhile is written over: a marker appended while the board
# holds the log is gone once the board writes (held_log_resume_test.sh: what the next runs
# make of that).
source "$E2E_LIB"
source "$E2E_DIR/../dosbox/dosbox_lib.sh"

total_logons() { "$RECORD_DUMP" | awk '$1 == "TotalLogons" { print $2 }'; }
# Waits until a process holds FILE open (DOSBox, for the board), at most 20 seconds.
wait_held() {
  for _ in $(seq 200); do
    [ -n "$(find /proc/[0-9]*/fd -lname "$1" 2> /dev/null)" ] && return 0
    sleep 0.1
  done
  return 1
}
board_line='21:00 CALLER LOGGED ON AT 2400 BAUD  FRI, 12-16-94'

# The marker appended while the board holds the log, before DOSBox has written a byte.
mkdir -p once && printf 'FIRST LINE\r\n' > once/ACTIVITY.LOG
assemble "$E2E_DIR/../dosbox/HOLDER.ASM" once/HOLDER.COM -DLINES=20 -DGAP=9  # about 10 s
run_dosbox 60 "$scratch/once" HOLDER &
board=$!
wait_held "$scratch/once/ACTIVITY.LOG" || fail "DOSBox never opened the log"
sleep 1
(cd once && timeout 60 "$TALLYX" --no-pause ACTIVITY.LOG > /dev/null) || fail "the run beside the board ended with status $?"
(cd once && tr '\r' '\n' < ACTIVITY.LOG | grep -c '^+++++ Tallyx Finish Event') > markers
check_eq "the run's marker is in the log while the board holds it" 1 "$(cat markers)"
wait "$board" || fail "DOSBox did not run HOLDER.COM within 60 seconds"
cd once
check_eq "the board's lines, written at its own position over the marker" \
  "$(printf 'FIRST LINE\n'; for _ in $(seq 20); do echo "$board_line"; done)" \
  "$(tr -d '\r' < ACTIVITY.LOG)"
timeout 60 "$TALLYX" --no-pause ACTIVITY.LOG > /dev/null 2> errors.out || fail "the next run ended with status $?"
check_eq "the run beside the board saw none of its lines; the next counts them once" 20 "$(total_logons)"
cd ..

finish
