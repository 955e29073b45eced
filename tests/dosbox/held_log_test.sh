#!/usr/bin/env bash
# A board in the real DOSBox that opens its activity log once, keeps it open and writes at
# its own position (HOLDER.COM, assembled here). DOSBox keeps such a board's writes in a
# buffer of its own and hands them to the host a buffer at a time, at the board's position:
# the host sees nothing of a line for a while, then 4 KiB at once, cut anywhere in a line,
# and whatever TALLYX appended meanwhile is written over. So:
# - a marker appended while the board holds the log is gone once the board writes;
# - a run each time such a board has handed a piece over (a night's run each): every
#   log-on counted exactly once, or, where a run cannot tell, its one line on standard
#   error; never a silent double count. That needs the resume point that remembers where
#   the marker began.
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

# Does this TALLYX keep where its marker began? Without that, a marker written over sends
# the next run back to the marker before it.
mkdir probe && (cd probe && printf 'LINE\r\n' > ACTIVITY.LOG && "$TALLYX" --no-pause ACTIVITY.LOG > /dev/null)
[ -e probe/Tallyx.pos ] || skip "this TALLYX keeps no resume point (Tallyx.pos): a board that writes over the marker has its lines counted again"

# A run each time the board has handed a piece of its log over (over the marker of the run
# before), while it writes 400 log-ons (20 KiB, so DOSBox hands them over in 4 KiB pieces
# cut inside lines), one a clock tick: a night's run each, beside a board that holds its
# log all day.
mkdir held && printf 'FIRST LINE\r\n' > held/ACTIVITY.LOG
assemble "$E2E_DIR/../dosbox/HOLDER.ASM" held/HOLDER.COM -DLINES=400 -DGAP=1
run_dosbox 120 "$scratch/held" HOLDER &
board=$!
cd held
run=0
while kill -0 "$board" 2> /dev/null; do
  run=$((run + 1))
  timeout 60 "$TALLYX" --no-pause ACTIVITY.LOG > /dev/null 2> "errors.$run" || fail "run $run ended with status $?"
  marked=$(stat -c %s ACTIVITY.LOG)
  for _ in $(seq 200); do
    [ "$(stat -c %s ACTIVITY.LOG)" != "$marked" ] && break
    kill -0 "$board" 2> /dev/null || break
    sleep 0.05
  done
done
wait "$board" || fail "DOSBox did not run HOLDER.COM within 120 seconds"
[ "$run" -ge 4 ] || fail "only $run runs while the board wrote"
for last in 1 2; do
  run=$((run + 1))
  timeout 60 "$TALLYX" --no-pause ACTIVITY.LOG > /dev/null 2> "errors.$run" || fail "run $run ended with status $?"
done
cat errors.* > errors.all
for file in errors.*; do
  [ "$(wc -l < "$file")" -le 1 ] || fail "$file: more than one line on standard error: $(cat "$file")"
done
if [ "$(total_logons)" != 400 ]; then
  [ -s errors.all ] || fail "400 log-ons counted as $(total_logons), and no run said so"
fi
check_eq "the board's lines in the log" 400 "$(tr '\r' '\n' < ACTIVITY.LOG | grep -c "$board_line")"
cd ..
finish
