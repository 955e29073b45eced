#!/usr/bin/env bash
# A board in the real DOSBox that holds its activity log open and writes at its own
# position (HOLDER.COM), which DOSBox hands to the host 4 KiB at a time over the marker
# appended meanwhile (held_log_test.sh): a run each time the board has handed a piece over
# (a night's run each) counts every log-on exactly once, or, where a run cannot tell, says
# so in one line on standard error; never a silent double count. That needs the resume
# point that remembers where the marker began.
source "$E2E_LIB"
source "$E2E_DIR/../dosbox/dosbox_lib.sh"

total_logons() { "$RECORD_DUMP" | awk '$1 == "TotalLogons" { print $2 }'; }
board_line='21:00 CALLER LOGGED ON AT 2400 BAUD  FRI, 12-16-94'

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
for file in errors.*; do
  [ "$(wc -l < "$file")" -le 1 ] || fail "$file: more than one line on standard error: $(cat "$file")"
done
cat errors.* > errors.all
echo "$run runs; 400 log-ons counted as $(total_logons); $(wc -l < errors.all) lines on standard error"
if [ "$(total_logons)" != 400 ]; then
  [ -s errors.all ] || fail "400 log-ons counted as $(total_logons), and no run said so"
fi
check_eq "the board's lines in the log" 400 "$(tr '\r' '\n' < ACTIVITY.LOG | grep -c "$board_line")"
cd ..
finish
