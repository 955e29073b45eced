#!/usr/bin/env bash
# A board in the real DOSBox appending to its activity log on the host, one line a command
# as a board's event batch does (ECHO ... >> ACTIVITY.LOG: DOSBox opens the log, writes the
# line at its end and closes it), while TALLYX counts the log on the host, paced and
# --no-pause, one run after another. Every log-on counted exactly once, no marker glued to
# a line of the board's, every line of the board's whole in the log.
source "$E2E_LIB"
source "$E2E_DIR/../dosbox/dosbox_lib.sh"
need faketime

lines=150
mkdir -p c/WILDCAT
: > c/WILDCAT/ACTIVITY.LOG
: > c/WILDCAT/Tallyx.dat  # a new installation's record, which is there: nothing to say of it
# The board's batch: the log-ons, a second's pause every ten (TLYXWAIT on a file that stays
# there waits its whole time), so that the host's runs fall among the board's lines.
{
  dos_lines '@ECHO OFF' 'CD \WILDCAT' 'ECHO pause> PAUSE.TMP'
  for n in $(seq "$lines"); do
    dos_lines "$(printf 'ECHO %02d:%02d CALLER %d (AKRON, OH) LOGGED ON AT 2400 BAUD  FRI, 12-16-94>> ACTIVITY.LOG' \
      $((n % 24)) $((n % 60)) "$n")"
    (( n % 10 )) || dos_lines 'C:\TLYXWAIT.COM PAUSE.TMP 1'
  done
  dos_lines 'DEL PAUSE.TMP' 'ECHO done> C:\BOARD.END'
} > c/BOARD.BAT
cp "$SOURCE_DIR/nightly/TLYXWAIT.COM" c/

run_dosbox 120 "$scratch/c" 'CALL BOARD.BAT' &
board=$!
cd c/WILDCAT
runs=0
while kill -0 "$board" 2> /dev/null; do
  if (( runs % 2 )); then
    fixed_clock "2026-12-22 21:05:00" "$TALLYX" ACTIVITY.LOG > /dev/null 2>> ../../errors.out
  else
    timeout 60 "$TALLYX" --no-pause ACTIVITY.LOG > /dev/null 2>> ../../errors.out
  fi || fail "run $((runs + 1)) ended with status $?"
  runs=$((runs + 1))
done
wait "$board" || fail "DOSBox did not run the board's batch within 120 seconds"
[ -f ../BOARD.END ] || fail "the board's batch did not get to its end"
timeout 60 "$TALLYX" --no-pause ACTIVITY.LOG > /dev/null 2>> ../../errors.out || fail "the last run ended with status $?"
runs=$((runs + 1))
[ "$runs" -ge 10 ] || fail "only $runs runs while the board wrote: the board was too quick to test anything"
check_eq "nothing on standard error" "" "$(cat ../../errors.out)"
check_eq "every log-on the board wrote, counted once" "$lines" \
  "$("$RECORD_DUMP" | awk '$1 == "TotalLogons" { print $2 }')"
log_lines=$(tr '\r' '\n' < ACTIVITY.LOG | grep -v '^$')
whole='^[0-9]{2}:[0-9]{2} CALLER [0-9]+ \(AKRON, OH\) LOGGED ON AT 2400 BAUD  FRI, 12-16-94$'
whole_lines=$(grep -cE "$whole" <<< "$log_lines")
check_eq "every line of the board's whole in the log" "$lines" "$whole_lines"
[ "$whole_lines" = "$lines" ] ||
  printf 'lines neither whole nor ours:\n%s\n' \
    "$(grep -vE "$whole" <<< "$log_lines" | grep -vE '^(=+|\+\+\+\+\+ Tallyx Finish Event Date: [0-9-]+ Time: [0-9:]+)$' | cat -A | head -20)" >&2
check_eq "markers glued behind a line of the board's" 0 "$(grep -c '.+++++ Tallyx' <<< "$log_lines")"
check_eq "every run marked the log" "$runs" "$(grep -c '^+++++ Tallyx Finish Event' <<< "$log_lines")"
finish
