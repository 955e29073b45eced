#!/usr/bin/env bash
# TALLYX and TLYX-SET stopped by SIGINT, SIGTERM and SIGKILL at moments spread over their
# runs (the same moments on every run of this test). Whenever it stops, the log keeps every
# byte it had and has either its separator alone or all three lines behind it, Tallyx.dat
# holds its old or its complete new contents, a finish marker is only ever written behind
# saved counts, and a signal that can be caught leaves the terminal's colours reset.
source "$E2E_LIB"
need faketime script perl

stamped_record original.dat
printf 'kept behind the record' >> original.dat

for n in $(seq 40); do
  printf '%02d:%02d CALLER %d (AKRON, OH) LOGGED ON AT 2400 BAUD  FRI, 12-16-94\r\n' $((n % 24)) $((n % 60)) "$n"
  printf '%02d:%02d * MENU HOOK (SYSOP2.BAT)\r\n' $((n % 24)) $((n % 60))
done > original.log
separator=$(printf '=%.0s' $(seq 73))

# What a run that is not stopped leaves behind.
mkdir reference && cd reference
cp ../original.log ACTIVITY.LOG; cp ../original.dat Tallyx.dat
fixed_clock "2026-12-22 21:05:00" "$TALLYX" ACTIVITY.LOG > /dev/null
cp Tallyx.dat ../counted.dat; cp ACTIVITY.LOG ../finished.log
cp ../original.dat Tallyx.dat
printf 'Piped board\r\033\033[21~' | fixed_clock "2026-12-22 21:05:00" "$TLYX_SET" > /dev/null 2>&1
cp Tallyx.dat ../saved.dat
cd ..
cmp -s original.dat counted.dat && fail "the reference run counted nothing"
{ cat original.log; printf '%s\r\n' "$separator"; } > separated.log

# Starts a program in the background under the fixed clock; its process id lands in ./pid and,
# once it has ended, its exit status in ./status. Keys come from the file $KEYS.
launch() {
  rm -f pid status
  fixed_clock "2026-12-22 21:05:00" sh -c '"$@" < "${KEYS:-/dev/null}" & echo $! > pid; wait $!; echo $? > status' sh "$@" &
  for _ in $(seq 500); do [ -s pid ] && return 0; sleep 0.01; done
  fail "the program did not start"
}
# The same with standard output on a terminal of its own, where the screen is drawn; what it
# sent lands in ./screen.out.
launch_on_pty() {
  rm -f pid status pty.pid
  PTY_CLOCK="@2026-12-22 21:05:00 x20" on_pty screen.out "$@" &
  for _ in $(seq 500); do [ -s pty.pid ] && { cp pty.pid pid; return 0; }; sleep 0.01; done
  fail "the program did not start"
}
# Sends the signal after the delay; returns once the program has ended.
stop_after() {  # stop_after DELAY SIGNAL
  sleep "$1"
  kill -"$2" "$(cat pid)" 2> /dev/null
  wait
}

RANDOM=1994  # the moments below are the same on every run
stopped=0
for signal in INT TERM KILL; do
  for try in 1 2 3 4 5; do
    printf -v delay '0.%03d' $((RANDOM % 450))  # not in a subshell: that would reseed
    what="TALLYX, SIG$signal after ${delay}s"
    rm -rf run && mkdir run && cd run
    cp ../original.log ACTIVITY.LOG; cp ../original.dat Tallyx.dat
    launch_on_pty "$TALLYX" ACTIVITY.LOG
    stop_after "$delay" "$signal"
    status=$(cat pty.status)
    if [ "$status" -ne 0 ]; then
      stopped=$((stopped + 1))
      check_eq "$what: exit status" "$((128 + $(kill -l "$signal")))" "$status"
    fi
    if cmp -s ACTIVITY.LOG ../finished.log; then
      cmp -s Tallyx.dat ../counted.dat || fail "$what: the log is marked, the counts are not saved"
    else
      cmp -s ACTIVITY.LOG ../separated.log || cmp -s ACTIVITY.LOG ../original.log ||
        fail "$what: the log is neither as it was nor separated nor finished"
      cmp -s Tallyx.dat ../original.dat || cmp -s Tallyx.dat ../counted.dat ||
        fail "$what: Tallyx.dat is neither old nor new"
    fi
    # Stopped before it drew anything (a loaded machine may take that long to start it), the
    # program has left the terminal as it found it. Once it has drawn, the title screen's last
    # row is 20, the progress screen's 24: the cursor goes below.
    if [ "$signal" != KILL ] && [ "$status" -ne 0 ] && [ -s screen.out ]; then
      perl -0777 -ne 'exit(/\e\[0m\e\[(21|25)H\z/ ? 0 : 1)' screen.out ||
        fail "$what: not left with the colours reset and the cursor below the screen: $(tail -c 12 screen.out | od -c | head -2)"
    fi
    cd ..
  done
done
[ "$stopped" -ge 5 ] || fail "only $stopped runs were stopped: the moments miss the runs"

for try in $(seq 8); do
  printf -v delay '0.%03d' $((RANDOM % 150))
  what="TLYX-SET, SIGKILL after ${delay}s"
  rm -rf run && mkdir run && cd run
  cp ../original.dat Tallyx.dat
  printf 'Piped board\r\033\033[21~' > keys
  KEYS=keys launch "$TLYX_SET" > /dev/null 2>&1
  stop_after "$delay" KILL
  cmp -s Tallyx.dat ../original.dat || cmp -s Tallyx.dat ../saved.dat || fail "$what: Tallyx.dat is neither old nor new"
  cd ..
done

finish
