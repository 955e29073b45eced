#!/usr/bin/env bash
# TALLYX on a board that keeps running beside it: the board appending lines (whole, and in
# two pieces) while runs follow one another, two runs at once, TLYX-SET open, the log moved
# away mid-run, and what is no log at all. Every log-on the board writes is counted once.
source "$E2E_LIB"

command -v faketime > /dev/null || skip "faketime is not installed (the runs need a fast clock)"

total_logons() { "$RECORD_DUMP" | awk '$1 == "TotalLogons" { print $2 }'; }
separator=$(printf '=%.0s' $(seq 73))
marker='+++++ Tallyx Finish Event Date: 12-22-2026 Time: 21:05'

# A board: appends $2 lines to $1, every other one a log-on, half of them written in two
# pieces, with gaps of 0 to 30 ms between the pieces and between the lines.
board() {
  local n line cut gap
  RANDOM=1994  # seeded here: a shell in the background starts with a generator of its own
  for n in $(seq "$2"); do
    if (( n % 2 )); then
      line=$(printf '%02d:%02d CALLER %d (AKRON, OH) LOGGED ON AT 2400 BAUD  FRI, 12-16-94' $((n % 24)) $((n % 60)) "$n")
    else
      line=$(printf '%02d:%02d * MENU HOOK (SYSOP2.BAT)' $((n % 24)) $((n % 60)))
    fi
    line+=$'\r\n'
    if (( RANDOM % 2 )); then
      cut=$(( 1 + RANDOM % (${#line} - 1) ))
      printf '%s' "${line:0:cut}" >> "$1"
      printf -v gap '0.%03d' $((RANDOM % 31))
      sleep "$gap"
      printf '%s' "${line:cut}" >> "$1"
    else
      printf '%s' "$line" >> "$1"
    fi
    printf -v gap '0.%03d' $((RANDOM % 31))
    sleep "$gap"
  done
}
# A log of $1 log-ons, at rest.
quiet_log() {
  for n in $(seq "$1"); do printf '21:%02d CALLER %d LOGGED ON AT 2400 BAUD  FRI, 12-16-94\r\n' $((n % 60)) "$n"; done
}
run_tallyx() { fixed_clock "2026-12-22 21:05:00" "$TALLYX" "$@"; }
# Waits until a run has appended its first separator to log $1: from then on it holds its
# locks (it takes them before it writes anything).
wait_for_separator() {
  local size=$2
  for _ in $(seq 500); do [ "$(stat -c %s "$1")" -gt "$size" ] && return 0; sleep 0.01; done
  fail "no run appended its separator to $1"
}

# Twenty runs one after another while the board writes, then one once it is quiet.
mkdir board && cd board
: > ACTIVITY.LOG
: > Tallyx.dat  # a new installation's record, which is there: nothing to say of it
board ACTIVITY.LOG 240 &
board_pid=$!
for run in $(seq 20); do
  run_tallyx ACTIVITY.LOG > /dev/null 2>> errors.out || fail "run $run ended with status $?"
done
kill -0 "$board_pid" 2> /dev/null || fail "the board had stopped before the twentieth run: the runs missed it"
wait "$board_pid"
run_tallyx ACTIVITY.LOG > /dev/null 2>> errors.out || fail "the last run ended with status $?"
check_eq "nothing on standard error" "" "$(cat errors.out)"
check_eq "every log-on the board wrote, counted once" 120 "$(total_logons)"
check_eq "every menu-hook line too" 120 "$("$RECORD_DUMP" | awk '$1 == "HookUses[8]" { print $2 }')"
# A run that finds the log ending mid-line puts a line end before its marker. Only a piece
# the board writes in the moment between that last look and the append can still take the
# marker behind it; the run then counts that text as the board's line and marks the log
# again (the next check). Such a moment is rare; more of them than two in 21 runs points at
# a fault, not at the board's timing.
glued=$(tr '\r' '\n' < ACTIVITY.LOG | grep -c '.+++++ Tallyx')
[ "$glued" -le 2 ] || fail "markers glued behind the board's text: $glued of 21 runs"
check_eq "every run marked the log" 21 "$(tr '\r' '\n' < ACTIVITY.LOG | grep -c '^+++++ Tallyx Finish Event')"
cd ..

# Two runs at once on one log and one Tallyx.dat, the second started at several moments of
# the first (with it; as it appends its separator; while it counts): one counts, the other
# is refused at once and writes nothing.
for moment in together separator counting; do
  what="a second run started $moment"
  rm -rf twice && mkdir twice && cd twice
  quiet_log 200 > ACTIVITY.LOG
  size=$(stat -c %s ACTIVITY.LOG)
  run_tallyx ACTIVITY.LOG > /dev/null 2> first.err &
  first=$!
  [ "$moment" = together ] || wait_for_separator ACTIVITY.LOG "$size"
  [ "$moment" = counting ] && sleep 0.3
  run_tallyx ACTIVITY.LOG > /dev/null 2> second.err; second_status=$?
  wait "$first"; first_status=$?
  statuses="$first_status $second_status"
  if [ "$statuses" = "0 5" ]; then refused=second.err; elif [ "$statuses" = "5 0" ]; then refused=first.err
  else fail "$what: statuses $statuses, not one run and one refusal"; refused=/dev/null; fi
  check_eq "$what: the refusal names what holds the log" \
    "TALLYX: ACTIVITY.LOG is being counted by another run of TALLYX, held by process N; nothing was written" \
    "$(sed 's/process [1-9][0-9]*;/process N;/' "$refused")"
  check_eq "$what: the log-ons counted once" 200 "$(total_logons)"
  check_eq "$what: one separator, marker and separator appended" 203 "$(tr -cd '\r' < ACTIVITY.LOG | wc -c)"
  cd ..
done

# Two logs counted into one Tallyx.dat at once: the record's lock refuses the second.
mkdir two-logs && cd two-logs
quiet_log 200 > ONE.LOG; quiet_log 5 > TWO.LOG; cp TWO.LOG two.before
size=$(stat -c %s ONE.LOG)
run_tallyx ONE.LOG > /dev/null &
first=$!
wait_for_separator ONE.LOG "$size"
run_tallyx TWO.LOG > /dev/null 2> errors.out; status=$?
wait "$first"
check_eq "a second log into the same record: status" 5 "$status"
check_eq "the refusal names the holder" "TALLYX: Tallyx.dat is in use by TALLYX, held by process N; nothing was written" \
  "$(sed 's/process [1-9][0-9]*;/process N;/' errors.out)"
cmp -s TWO.LOG two.before || fail "the refused run appended to its log"
check_eq "only the first log is counted" 200 "$(total_logons)"
cd ..

# TLYX-SET open: TALLYX is refused until the sysop leaves it; TLYX-SET is refused while
# TALLYX counts.
mkdir setup-open && cd setup-open
quiet_log 60 > ACTIVITY.LOG; cp ACTIVITY.LOG log.before
run_tallyx ACTIVITY.LOG > /dev/null
cp Tallyx.dat record.before; cp ACTIVITY.LOG log.before
tmux_run "'$TLYX_SET'"
tmux_wait_for "Sysop" 10 || fail "TLYX-SET did not show its main screen: $(tmux_capture)"
run_tallyx ACTIVITY.LOG > /dev/null 2> errors.out; status=$?
check_eq "TALLYX while TLYX-SET is open: status" 5 "$status"
check_eq "TALLYX while TLYX-SET is open: the refusal" \
  "TALLYX: Tallyx.dat is in use by TLYX-SET, held by process N; nothing was written" \
  "$(sed 's/process [1-9][0-9]*;/process N;/' errors.out)"
cmp -s ACTIVITY.LOG log.before || fail "the refused run appended to the log"
cmp -s Tallyx.dat record.before || fail "the refused run changed Tallyx.dat"
tmux_cmd send-keys -t e2e Escape F10
check_eq "TLYX-SET saves and ends" 0 "$(tmux_wait_status 10)"
run_tallyx ACTIVITY.LOG > /dev/null; check_eq "TALLYX once TLYX-SET has ended" 0 $?
check_eq "the counts kept through the save of TLYX-SET" 60 "$(total_logons)"
quiet_log 200 >> ACTIVITY.LOG
size=$(stat -c %s ACTIVITY.LOG)
run_tallyx ACTIVITY.LOG > /dev/null &
counting=$!
wait_for_separator ACTIVITY.LOG "$size"
printf '\033\033[21~' | "$TLYX_SET" > /dev/null 2> errors.out; status=$?
wait "$counting"
check_eq "TLYX-SET while TALLYX counts: status" 5 "$status"
check_eq "TLYX-SET while TALLYX counts: the refusal" \
  "TLYX-SET: Tallyx.dat is in use by TALLYX, held by process N; nothing was written" \
  "$(tail -n 1 errors.out | sed 's/process [1-9][0-9]*;/process N;/')"
check_eq "the counts of that run are kept" 260 "$(total_logons)"
cd ..

# The log moved away mid-run and a new one started: the marker goes into the old log, the
# new one stays as the board wrote it and is counted whole by the next run.
mkdir rotated && cd rotated
quiet_log 400 > ACTIVITY.LOG
size=$(stat -c %s ACTIVITY.LOG)
run_tallyx ACTIVITY.LOG > /dev/null 2> errors.out &
running=$!
wait_for_separator ACTIVITY.LOG "$size"
sleep 0.2  # into the count: the first pass and its pause take 0.05 s of the fast clock
mv ACTIVITY.LOG ACTIVITY.001
printf '21:59 LATE CALLER LOGGED ON AT 9600 BAUD  FRI, 12-16-94\r\n' > ACTIVITY.LOG
cp ACTIVITY.LOG new.before
wait "$running"; check_eq "the run over a rotation: status" 0 $?
check_eq "the old log ends with its marker" "$(printf '%s\r\n%s\r\n' "$marker" "$separator")" \
  "$(tail -c $((54 + 2 + 73 + 2)) ACTIVITY.001)"
cmp -s ACTIVITY.LOG new.before || fail "the new log was written to by the run on the old one"
check_eq "the old log's log-ons" 400 "$(total_logons)"
run_tallyx ACTIVITY.LOG > /dev/null
check_eq "the new log counted whole by the next run" 401 "$(total_logons)"
cd ..

# What is no activity log: refused before anything is opened for writing.
mkdir not-a-log && cd not-a-log
mkfifo pipe
for log in pipe /dev/zero /dev/null .; do
  timeout 10 "$TALLYX" "$log" > /dev/null 2> errors.out; status=$?
  check_eq "$log: status" 5 "$status"
  check_eq "$log: the refusal" \
    "TALLYX: $log is not a regular file (a pipe, a device or a directory); nothing was written" "$(cat errors.out)"
done
check_eq "nothing created beside them" "errors.out pipe" "$(ls | tr '\n' ' ' | sed 's/ $//')"
quiet_log 3 > ACTIVITY.LOG
run_tallyx ACTIVITY.LOG > /dev/null
cp Tallyx.dat record.before
ln -s Tallyx.dat link.log; ln Tallyx.dat hard.log
for log in Tallyx.dat tallyx.dat link.log hard.log; do
  "$TALLYX" "$log" > /dev/null 2> errors.out; status=$?
  check_eq "$log: status" 5 "$status"
  check_eq "$log: the refusal" \
    "TALLYX: $log is the statistics file Tallyx.dat, not an activity log; nothing was written" "$(cat errors.out)"
  cmp -s Tallyx.dat record.before || fail "$log: Tallyx.dat was written"
done
cd ..

finish
