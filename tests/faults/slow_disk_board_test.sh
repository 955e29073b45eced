#!/usr/bin/env bash
# TALLYX beside a board that writes 50 lines a second while every fsync and rename of the run
# takes 0.3 s (an SD card, a network share, a loaded disk; strace delays each one): a paced
# run and a run without pauses each end within their bound, and every log-on is counted once.
source "$E2E_LIB"

need strace faketime timeout
strace -f -o /dev/null true 2> /dev/null || skip "strace cannot trace processes here"
no_leak_check_under_strace

total_logons() { "$RECORD_DUMP" | awk '$1 == "TotalLogons" { print $2 }'; }
# The board: $2 lines, one every 20 ms, every other one a log-on.
board() {
  local n
  for n in $(seq "$2"); do
    if (( n % 2 )); then
      printf '%02d:%02d CALLER %d LOGGED ON AT 2400 BAUD  FRI, 12-16-94\r\n' $((n % 24)) $((n % 60)) "$n" >> "$1"
    else
      printf '%02d:%02d * MENU HOOK (SYSOP2.BAT)\r\n' $((n % 24)) $((n % 60)) >> "$1"
    fi
    sleep 0.02
  done
}
slow_disk=(strace -f -o /dev/null -e trace=fsync,rename
           -e inject=fsync:delay_enter=300000 -e inject=rename:delay_enter=300000)

: > ACTIVITY.LOG
: > Tallyx.dat  # a new installation's record, which is there: nothing to say of it
board ACTIVITY.LOG 3000 &  # a minute of lines: it is stopped once the runs are done
board_pid=$!
sleep 1
for pacing in paced --no-pause; do
  options=(); [ "$pacing" = paced ] || options=(--no-pause)
  start=$SECONDS
  # Paused runs go 20 times faster under the fixed clock; the disk's delays are real.
  timeout 120 "${slow_disk[@]}" faketime -f "@2026-12-22 21:05:00 x20" "$TALLYX" "${options[@]}" ACTIVITY.LOG \
    > /dev/null 2>> errors.out
  status=$?
  check_eq "the $pacing run beside the board: status" 0 "$status"
  took=$((SECONDS - start))
  echo "the $pacing run took $took s"
  # The bound: the few lines in front of the marker, a second's pause, ten disk operations
  # of 0.3 s; far less than the board's minute.
  [ "$took" -le 15 ] || fail "the $pacing run took $took s"
done
kill -0 "$board_pid" 2> /dev/null || fail "the board had stopped before the runs ended: they waited for it"
kill "$board_pid"; wait "$board_pid" 2> /dev/null
fixed_clock "2026-12-22 21:05:00" "$TALLYX" ACTIVITY.LOG > /dev/null 2>> errors.out || fail "the last run: status $?"
check_eq "nothing on standard error" "" "$(cat errors.out)"
check_eq "every log-on the board wrote, counted once" "$(tr '\r' '\n' < ACTIVITY.LOG | grep -c 'LOGGED ON AT 2400 BAUD')" "$(total_logons)"
[ -e Tallyx.jnl ] && fail "a journal is left"
finish
