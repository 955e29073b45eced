#!/usr/bin/env bash
# A board that holds its log open and writes at its own place, as a DOS board in DOSBox does:
# each of its lines goes where its last one ended, over whatever TALLYX appended there since
# (dd with conv=notrunc writes at an offset, as the board's handle does). Every log-on it
# writes is counted once, whether it lands over the first separator alone, over the marker
# too, or over the separator while a run counts.
source "$E2E_LIB"
command -v dd > /dev/null || skip "dd is not installed"

total_logons() { "$RECORD_DUMP" | awk '$1 == "TotalLogons" { print $2 }'; }
# A log-on line of LENGTH bytes, its carriage return and line feed included.
logon() {  # logon LENGTH HOUR
  local name
  name=$(printf '%*s' $(($1 - 66)) '' | tr ' ' X)
  printf '%02d:00 CALLER %s (AKRON, OH) LOGGED ON AT 2400 BAUD  FRI, 12-16-94\r\n' "$2" "$name"
}
# The board's write at its place; the place moves on behind it.
board_writes() {  # board_writes LINE...
  local line
  for line in "$@"; do
    printf '%s' "$line" | dd of=ACTIVITY.LOG bs=1 seek="$place" conv=notrunc status=none
    place=$((place + ${#line}))
  done
}
count() { "$TALLYX" --no-pause ACTIVITY.LOG > /dev/null 2> notices.out; check_eq "status" 0 $?; }

# Five log-ons, counted; then the board, holding the log since, writes a line of exactly the
# separator's length over the run's first separator: the marker stands behind it, and the
# line is counted all the same.
stamped_record Tallyx.dat
for hour in 1 2 3 4 5; do logon 71 "$hour"; done > ACTIVITY.LOG
place=$(stat -c %s ACTIVITY.LOG)
count
check_eq "the log-ons before the board held the log" 5 "$(total_logons)"
board_writes "$(logon 75 6)"
count
check_eq "a line of the separator's length over the separator: counted" 6 "$(total_logons)"

# Three lines more at its place go over that run's separator, marker and separator and the
# next run's separator: every marker of the log but the first run's is gone, and only those
# three lines are new.
board_writes "$(logon 70 7)" "$(logon 80 8)" "$(logon 71 9)"
count
check_eq "three lines over every marker behind the place: each counted once" 9 "$(total_logons)"
grep -q "wrote over the finish marker" notices.out ||
  fail "no notice that the board wrote over the marker"
count
check_eq "a run on the log at rest counts nothing" 9 "$(total_logons)"

# During a paced run the board writes a line over the run's first separator, then, after the
# run, two more at its place: each counted once, by whichever run reads it whole.
rm -f ACTIVITY.LOG Tallyx.pos Tallyx.hst
stamped_record Tallyx.dat
for hour in 1 2 3 4 5 6 7 8; do logon 71 "$hour"; done > ACTIVITY.LOG
place=$(stat -c %s ACTIVITY.LOG)
"$TALLYX" ACTIVITY.LOG > /dev/null 2>&1 &
run=$!
for _ in $(seq 200); do  # the separator appended, within ten seconds
  [ "$(stat -c %s ACTIVITY.LOG)" -gt "$place" ] && break
  sleep 0.05
done
board_writes "$(logon 68 9)"
wait "$run"
check_eq "the paced run's status" 0 $?
board_writes "$(logon 72 10)" "$(logon 69 11)"
count
count
check_eq "a line over the separator during the run, two after: every one once" 11 \
  "$(total_logons)"

finish
