#!/usr/bin/env bash
# The locks on Windows (LockFileEx): while TALLYX.EXE counts, a second TALLYX.EXE on the
# same log, one on another log in the same directory and TLYX-SET.EXE there are refused
# with what holds them named and status 5, nothing written; once the first has ended, a run goes ahead. Lines the board appends to
# the log while TALLYX.EXE counts stay in the log, in order, behind its counted stretch.
source "$E2E_LIB"
source "$E2E_DIR/../windows/windows_lib.sh"
need_wine

for n in $(seq 40); do
  printf '%02d:%02d CALLER %d (AKRON, OH) LOGGED ON AT 2400 BAUD  FRI, 12-16-94\r\n' $((n % 24)) $((n % 60)) "$n"
done > original.log

for arch in "${windows_architectures[@]}"; do
  bin=$(windows_bin "$arch")
  rm -rf run && mkdir run && cp original.log run/ACTIVITY.LOG
  (cd run && wine "$bin/TALLYX.EXE" ACTIVITY.LOG > /dev/null 2> ../first.err; echo $? > ../first.status) &
  for _ in $(seq 100); do [ -e run/Tallyx.lck ] && break; sleep 0.1; done
  sleep 1
  (cd run && wine "$bin/TALLYX.EXE" ACTIVITY.LOG > /dev/null 2> ../second.err; echo $? > ../second.status)
  check_eq "$arch second TALLYX.EXE status" 5 "$(cat second.status)"
  check_eq "$arch second TALLYX.EXE report" \
    "TALLYX: ACTIVITY.LOG is being counted by another run of TALLYX, held by another process; nothing was written" "$(tr -d '\r' < second.err)"
  cp original.log run/OTHER.LOG
  (cd run && wine "$bin/TALLYX.EXE" OTHER.LOG > /dev/null 2> ../second.err; echo $? > ../second.status)
  check_eq "$arch TALLYX.EXE on another log: status" 5 "$(cat second.status)"
  check_eq "$arch TALLYX.EXE on another log: report" \
    "TALLYX: Tallyx.dat is in use by TALLYX, held by another process; nothing was written" "$(tr -d '\r' < second.err)"
  cmp -s original.log run/OTHER.LOG || fail "$arch: the refused run wrote to OTHER.LOG"
  (cd run && wine "$bin/TLYX-SET.EXE" < /dev/null > /dev/null 2> ../setup.err; echo $? > ../setup.status)
  check_eq "$arch TLYX-SET.EXE status" 5 "$(cat setup.status)"
  check_eq "$arch TLYX-SET.EXE report" "TLYX-SET: Tallyx.dat is in use by TALLYX, held by another process; nothing was written" "$(tr -d '\r' < setup.err | tail -n 1)"
  # The board writes on meanwhile.
  printf '23:59 CALLER 99 (AKRON, OH) LOGGED ON AT 9600 BAUD  FRI, 12-16-94\r\n' >> run/ACTIVITY.LOG
  wait
  check_eq "$arch first TALLYX.EXE status" 0 "$(cat first.status)"
  grep -q $'^23:59 CALLER 99 .*\r$' run/ACTIVITY.LOG || fail "$arch: the board's line is lost"
  head -c "$(stat -c %s original.log)" run/ACTIVITY.LOG | cmp -s - original.log || fail "$arch: the log lost bytes"
  (cd run && wine "$bin/TALLYX.EXE" --no-pause ACTIVITY.LOG > /dev/null 2> ../third.err; echo $? > ../third.status)
  check_eq "$arch TALLYX.EXE after the first ended" 0 "$(cat third.status)"
done
finish
