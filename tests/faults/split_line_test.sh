#!/usr/bin/env bash
# A board that writes a line in two pieces, the first in the moment between the run's look at
# the log's end and its append: the run's block (its first separator, or its finish marker)
# lands between the pieces. The run waits for the rest of the line and counts the line once,
# whole, at its own hour. The append is held under strace so that the moment is certain.
source "$E2E_LIB"

command -v strace > /dev/null || skip "strace is not installed"
strace -f -o /dev/null true 2> /dev/null || skip "strace cannot trace processes here"
[[ -r /proc/self/syscall ]] || skip "/proc shows no process's system call here"
no_leak_check_under_strace

field() { "$RECORD_DUMP" | awk -v name="$1" '$1 == name { print $2 }'; }
logon() { printf '%02d:30 CALLER %d (AKRON, OH) LOGGED ON AT 2400 BAUD  FRI, 12-16-94\r\n' "$1" "$1"; }
# Runs the command every tenth of a second, for ten seconds at most, until it succeeds.
within_ten_seconds() {  # within_ten_seconds command...
  for _ in $(seq 100); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}
# The traced run (timeout, then strace, then TALLYX) stopped on entering a write.
run_in_write() {
  local tracer child
  tracer=$(pgrep -P "$traced" | head -1) && child=$(pgrep -P "$tracer" | head -1) &&
    [[ $(cat "/proc/$child/syscall" 2> /dev/null) == "1 "* ]]
}
block_between_pieces() { grep -aq "20:3[+=]" ACTIVITY.LOG; }

# Of the run's writes to the log (strace -P: only those through the log's descriptor, not the
# journal's, nor those a sanitizer's runtime makes of its own), the separator is the first
# and the marker the second.
for case in "1 the first separator" "2 the finish marker"; do
  write=${case%% *}
  block=${case#* }
  rm -f ACTIVITY.LOG Tallyx.*
  stamped_record Tallyx.dat
  { logon 1; logon 2; logon 3; } > ACTIVITY.LOG
  timeout 60 strace -f -o /dev/null -P ACTIVITY.LOG -e trace=write \
    -e inject=write:delay_enter=3000000:when="$write" \
    "$TALLYX" --no-pause ACTIVITY.LOG > /dev/null 2> errors.out &
  traced=$!
  line=$(logon 20)
  within_ten_seconds run_in_write || fail "$block: the run never reached its append"
  printf '%s' "${line:0:4}" >> ACTIVITY.LOG # "20:3", while the append waits
  within_ten_seconds block_between_pieces || fail "$block: it did not land inside the line"
  printf '%s\r\n' "${line:4:${#line}-5}" >> ACTIVITY.LOG
  wait "$traced"
  check_eq "$block inside the board's line: status" 0 $?
  check_eq "$block inside the board's line: the log-ons" 4 "$(field TotalLogons)"
  check_eq "$block inside the board's line: hour 20" 1 "$(field 'CallsByHour[20]')"
done

finish
