#!/usr/bin/env bash
# A board in the real DOSBox that holds its activity log open all along and writes at its own
# position (HOLDER.COM), while TALLYX runs on the log again and again, paced as the sysop's
# screen shows it, so that DOSBox hands the board's lines over (4 KiB at a time, at the
# board's position, over whatever a run appended meanwhile) while runs count, mark and
# save; then two more runs once the board is done. Every log-on the board wrote is counted
# exactly once, and every one stands whole in the log.
# The runs' resume points keep the bytes each run counted and wrote, so that the next run starts
# where the board wrote over them, and the pieces DOSBox cuts inside lines are held until the
# board has written their rest.
source "$E2E_LIB"
source "$E2E_DIR/../dosbox/dosbox_lib.sh"

total_logons() { "$RECORD_DUMP" | awk '$1 == "TotalLogons" { print $2 }'; }
board_line='21:00 CALLER LOGGED ON AT 2400 BAUD  FRI, 12-16-94'
lines=300

# 300 log-ons (15 KiB: DOSBox hands them over in four pieces cut inside lines), one a clock
# tick, about 17 seconds; runs back to back all that time, each paced (a tenth of a second a
# line, a second for its first pass), so that a piece lands in the middle of a run.
mkdir held && printf 'FIRST LINE\r\n' > held/ACTIVITY.LOG
assemble "$E2E_DIR/../dosbox/HOLDER.ASM" held/HOLDER.COM -DLINES=$lines -DGAP=1
run_dosbox 120 "$scratch/held" HOLDER &
board=$!
cd held
run=0
while kill -0 "$board" 2> /dev/null; do
  run=$((run + 1))
  timeout 120 "$TALLYX" ACTIVITY.LOG > /dev/null 2> "errors.$run" < /dev/null ||
    fail "run $run beside the board ended with status $?: $(cat "errors.$run")"
done
wait "$board" || fail "DOSBox did not run HOLDER.COM within 120 seconds"
[ "$run" -ge 3 ] || fail "only $run runs while the board wrote"
for last in 1 2; do
  run=$((run + 1))
  timeout 60 "$TALLYX" --no-pause ACTIVITY.LOG > /dev/null 2> "errors.$run" ||
    fail "run $run ended with status $?: $(cat "errors.$run")"
done
echo "$run runs; $lines log-ons counted as $(total_logons)"
check_eq "the board's lines whole in the log" $lines "$(tr '\r' '\n' < ACTIVITY.LOG | grep -c "^$board_line\$")"
check_eq "log-ons counted once each" $lines "$(total_logons)"
cd ..
finish
