#!/usr/bin/env bash
# TLYXWAIT.COM, what the board's event batch waits with, in the real DOSBox: the shipped
# program is its source assembled; it ends at once when the file is gone; it waits on while
# the host keeps changing the file, however long past the stall time; it ends after the
# stall time once the file stops changing (or never changes), and at the ceiling while it
# still changes, each with its own errorlevel; a file removed on the host while it waits
# is seen gone; a command line that is not a name and one or two numbers of 1 to 65535
# seconds gets ERRORLEVEL 2 and the usage.
source "$E2E_LIB"
source "$E2E_DIR/../dosbox/dosbox_lib.sh"

assemble "$SOURCE_DIR/nightly/TLYXWAIT.ASM" assembled.com
cmp -s assembled.com "$SOURCE_DIR/nightly/TLYXWAIT.COM" || fail "nightly/TLYXWAIT.COM is not nightly/TLYXWAIT.ASM assembled"

mkdir c && cp "$SOURCE_DIR/nightly/TLYXWAIT.COM" c/
usage="Usage: TLYXWAIT FILE SECONDS [STALL]: waits until FILE is gone, at most
SECONDS, and at most STALL seconds (600) while FILE does not change;
each 1 to 65535."

# The host's side of a case, in the background while DOSBox waits on c/WORK.TXT:
#   stays       the file is left as it is
#   works N     it is rewritten in place every half second for N seconds (the last time
#               half a second before the end), then left
#   done N      it is rewritten every half second for N seconds, then removed
host_side() {  # host_side KIND [SECONDS]
  local kind=$1 seconds=${2:-0} step
  for step in $(seq $(( seconds * 2 ))); do
    printf 'The host is at work: %d\r\n' "$step" | dd of=c/WORK.TXT conv=notrunc status=none
    sleep 0.5
  done
  [ "$kind" = done ] && rm -f c/WORK.TXT
  return 0
}

# Each case: the command tail, the host's side, the errorlevel, and how long the wait may
# take in seconds (DOSBox itself adds up to a second to start and end).
cases=(
  "GONE.TXT 5|stays|0|0 2"
  "WORK.TXT 2|stays|1|2 4"
  "WORK.TXT 60 2|stays|1|2 4"
  "WORK.TXT 60 2|done 6|0|6 7"
  "WORK.TXT 60 2|works 4|1|5 7"
  "WORK.TXT 4 2|works 8|3|4 6"
  "WORK.TXT 4 60|works 8|3|4 6"
  "WORK.TXT|stays|2|0 2"
  "WORK.TXT 0|stays|2|0 2"
  "WORK.TXT 65536|stays|2|0 2"
  "WORK.TXT 2X|stays|2|0 2"
  "WORK.TXT 99999999|stays|2|0 2"
  "WORK.TXT 5 0|stays|2|0 2"
  "WORK.TXT 5 2X|stays|2|0 2"
  "WORK.TXT 5 65536|stays|2|0 2"
  "WORK.TXT 5 2 9|stays|2|0 2"
  "|stays|2|0 2"
)
for case in "${cases[@]}"; do
  IFS='|' read -r tail host level took <<< "$case"
  read -r least most <<< "$took"
  what="[$tail, $host]"
  rm -f c/SAID.TXT c/LEVEL.TXT
  dos_lines 'The board asks.' > c/WORK.TXT
  started=$(date +%s%N)
  host_side $host &
  host_pid=$!
  run_dosbox 30 "$scratch/c" "TLYXWAIT $tail > SAID.TXT" 'IF ERRORLEVEL 4 GOTO ABOVE' \
    'IF ERRORLEVEL 3 GOTO THREE' 'IF ERRORLEVEL 2 GOTO TWO' 'IF ERRORLEVEL 1 GOTO ONE' \
    'ECHO 0> LEVEL.TXT' 'GOTO END' ':ABOVE' 'ECHO above 3> LEVEL.TXT' 'GOTO END' \
    ':THREE' 'ECHO 3> LEVEL.TXT' 'GOTO END' ':TWO' 'ECHO 2> LEVEL.TXT' 'GOTO END' \
    ':ONE' 'ECHO 1> LEVEL.TXT' ':END' || fail "$what: DOSBox did not end within 30 seconds"
  tenths=$(( ($(date +%s%N) - started) / 100000000 ))
  wait "$host_pid"
  check_eq "$what: errorlevel" "$level" "$(tr -d '\r' < c/LEVEL.TXT)"
  (( tenths >= least * 10 && tenths <= (most + 1) * 10 )) || fail "$what: took $tenths tenths of a second, not $least to $most seconds"
  if [ "$level" = 2 ]; then
    check_eq "$what: the usage" "$usage" "$(tr -d '\r' < c/SAID.TXT)"
  else
    check_eq "$what: silent" "" "$(cat c/SAID.TXT)"
  fi
done

# Removed on the host while it waits: seen at once, though DOSBox has listed the file.
dos_lines 'request' > c/TALLYX.REQ
run_dosbox 60 "$scratch/c" 'DIR > LISTED.TXT' 'TLYXWAIT TALLYX.REQ 30' 'IF ERRORLEVEL 1 GOTO LATE' \
  'ECHO gone> LEVEL.TXT' 'GOTO END' ':LATE' 'ECHO late> LEVEL.TXT' ':END' &
dosbox=$!
for _ in $(seq 100); do [ -f c/LISTED.TXT ] && break; sleep 0.1; done
sleep 1
started=$(date +%s)
rm c/TALLYX.REQ
wait "$dosbox" || fail "DOSBox did not end within 60 seconds"
check_eq "a file removed on the host while it waits" "gone" "$(tr -d '\r' < c/LEVEL.TXT)"
[ $(( $(date +%s) - started )) -le 3 ] || fail "the removal was seen only after $(( $(date +%s) - started )) seconds"
grep -q 'TALLYX   REQ' c/LISTED.TXT || fail "DOSBox had not listed the request: $(cat c/LISTED.TXT)"
finish
