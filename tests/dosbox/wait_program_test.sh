#!/usr/bin/env bash
# TLYXWAIT.COM, what the board's event batch waits with, in the real DOSBox: the shipped
# program is its source assembled; it ends at once when the file is gone, after its time
# when the file stays (a file removed on the host while it waits is seen gone), and with
# ERRORLEVEL 2 and its usage on a command line that is not a name and 1 to 3600 seconds.
source "$E2E_LIB"
source "$E2E_DIR/../dosbox/dosbox_lib.sh"

assemble "$SOURCE_DIR/contrib/TLYXWAIT.ASM" assembled.com
cmp -s assembled.com "$SOURCE_DIR/contrib/TLYXWAIT.COM" || fail "contrib/TLYXWAIT.COM is not contrib/TLYXWAIT.ASM assembled"

mkdir c && cp "$SOURCE_DIR/contrib/TLYXWAIT.COM" c/ && dos_lines 'here' > c/STAYS.TXT
# Each case: the command tail, the errorlevel and how long it may take, in seconds.
cases=(
  "GONE.TXT 5|0|0 2"
  "STAYS.TXT 2|1|2 6"
  "STAYS.TXT|2|0 2"
  "STAYS.TXT 0|2|0 2"
  "STAYS.TXT 3601|2|0 2"
  "STAYS.TXT 2X|2|0 2"
  "STAYS.TXT 99999999|2|0 2"
  "|2|0 2"
)
for case in "${cases[@]}"; do
  IFS='|' read -r tail level took <<< "$case"
  read -r least most <<< "$took"
  started=$(date +%s%N)
  run_dosbox 30 "$scratch/c" "TLYXWAIT $tail > SAID.TXT" 'IF ERRORLEVEL 3 GOTO ABOVE' \
    'IF ERRORLEVEL 2 GOTO TWO' 'IF ERRORLEVEL 1 GOTO ONE' 'ECHO 0> LEVEL.TXT' 'GOTO END' \
    ':ABOVE' 'ECHO above 2> LEVEL.TXT' 'GOTO END' ':TWO' 'ECHO 2> LEVEL.TXT' 'GOTO END' \
    ':ONE' 'ECHO 1> LEVEL.TXT' ':END' || fail "[$tail]: DOSBox did not end within 30 seconds"
  tenths=$(( ($(date +%s%N) - started) / 100000000 ))
  check_eq "[$tail]: errorlevel" "$level" "$(tr -d '\r' < c/LEVEL.TXT)"
  # DOSBox itself takes up to a second to start and end.
  (( tenths >= least * 10 && tenths <= (most + 1) * 10 )) || fail "[$tail]: took $tenths tenths of a second, not $least to $most seconds"
  if [ "$level" = 2 ]; then
    check_eq "[$tail]: the usage" "Usage: TLYXWAIT FILE SECONDS (1 to 3600): waits until FILE is gone" "$(tr -d '\r' < c/SAID.TXT)"
  else
    check_eq "[$tail]: silent" "" "$(cat c/SAID.TXT)"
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
