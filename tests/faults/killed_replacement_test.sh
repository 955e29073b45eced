#!/usr/bin/env bash
# A run killed (SIGKILL, which no program can catch) at each step of replacing a file
# leaves its temporary file behind; the next run that replaces the same file removes it,
# since the process that made it is gone. What a live run or another host is writing is
# never removed (tests/faults/stats_file_replacement_test.cpp).
source "$E2E_LIB"

need strace
strace -o /dev/null true 2> /dev/null || skip "strace cannot trace here (ptrace is not permitted)"

stamped_record original.dat
printf '18:12 TOM BAKER (AKRON, OH) LOGGED ON AT 2400 BAUD  FRI, 12-16-94\r\n' > original.log
printf 'last night\r\n' > original.scr
run() {  # run PROGRAM [strace options...]
  local program=$1; shift
  local tracer=(); [ $# -gt 0 ] && tracer=(strace -f -o /dev/null "$@")
  case $program in
    TALLYX) ASAN_OPTIONS=detect_leaks=0 "${tracer[@]}" "$TALLYX" --no-pause ACTIVITY.LOG ;;
    TLYX-RPT) ASAN_OPTIONS=detect_leaks=0 "${tracer[@]}" "$TLYX_RPT" A/BULL3.SCR ;;
    TLYX-SET) printf 'Piped board\r\033\033[21~' | ASAN_OPTIONS=detect_leaks=0 "${tracer[@]}" "$TLYX_SET" ;;
  esac > /dev/null 2>&1
}

# The steps of a replacement: the new file made, written, given its permissions, flushed,
# looked at, and renamed into place; each is killed at its first few calls in turn.
steps=(openat write fchmod fsync newfstatat renameat)
killed_somewhere=no
for program in TALLYX TLYX-RPT TLYX-SET; do
  whens="1 2 3"; [ "$program" = TLYX-SET ] && whens="1 2"
  for step in "${steps[@]}"; do
    for when in $whens; do
      what="$program killed at $step #$when"
      mkdir work && cd work
      cp ../original.dat Tallyx.dat; cp ../original.log ACTIVITY.LOG; cp ../original.scr BULL3.SCR
      run "$program" -e trace="$step" -e inject="$step:signal=KILL:when=$when"
      ls | grep '\.new$' > /dev/null && killed_somewhere=yes
      run "$program"
      check_eq "$what, then a run: no temporary file left" "" "$(ls | grep '\.new$')"
      cd .. && rm -rf work
    done
  done
done
[ "$killed_somewhere" = yes ] || fail "no kill ever left a temporary file: the steps missed the replacement"

finish
