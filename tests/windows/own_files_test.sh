#!/usr/bin/env bash
# The programs' own files on Windows: refused as the log of TALLYX.EXE and as the bulletin
# of TLYX-RPT.EXE, nothing written; a killed run's temporary file removed by the next run
# of this machine, another machine's left alone.
source "$E2E_LIB"
source "$E2E_DIR/../windows/windows_lib.sh"
need_wine

printf '18:12 TOM BAKER (AKRON, OH) LOGGED ON AT 2400 BAUD  FRI, 12-16-94\r\n' > original.log
host=$(wine cmd.exe /c 'echo %COMPUTERNAME%' 2> /dev/null | tr -d '\r\n')
[ -n "$host" ] || skip "wine does not tell the computer's name"
for arch in "${windows_architectures[@]}"; do
  bin=$(windows_bin "$arch")
  rm -rf run && mkdir run && cp original.log run/ACTIVITY.LOG
  (cd run && wine "$bin/TALLYX.EXE" --no-pause ACTIVITY.LOG > /dev/null 2> ../errors.out)
  check_eq "$arch: a first run" 0 $?
  cp run/Tallyx.lck lock.before
  (cd run && wine "$bin/TALLYX.EXE" --no-pause tallyx.lck > /dev/null 2> ../errors.out)
  check_eq "$arch TALLYX.EXE tallyx.lck: status" 5 $?
  check_eq "$arch TALLYX.EXE tallyx.lck: the refusal" \
    "TALLYX: tallyx.lck is the lock file of the statistics file Tallyx.lck, not an activity log; nothing was written" \
    "$(tr -d '\r' < errors.out)"
  cmp -s lock.before run/Tallyx.lck || fail "$arch: the lock file was written"
  (cd run && wine "$bin/TLYX-RPT.EXE" B/TALLYLOG.LCK > /dev/null 2> ../errors.out)
  check_eq "$arch TLYX-RPT.EXE B/TALLYLOG.LCK: status" 2 $?
  check_eq "$arch TLYX-RPT.EXE B/TALLYLOG.LCK: the report" \
    "TLYX-RPT: cannot write Tallylog.lck: it is the lock file of the logs being counted" \
    "$(tr -d '\r' < errors.out)"
  # Temporary files of killed runs: of a process of this machine that is gone (a number no
  # process has under wine), and of another machine.
  printf 'half' > "run/Tallyx.dat.$host.999999.new"
  printf 'half' > run/Tallyx.dat.ANOTHER.999999.new
  printf 'half' > "run/BULL3.TXT.$host.999999.new"
  (cd run && wine "$bin/TALLYX.EXE" --no-pause ACTIVITY.LOG > /dev/null 2> ../errors.out)
  check_eq "$arch: a run beside killed runs' files" 0 $?
  (cd run && wine "$bin/TLYX-RPT.EXE" B/BULL3.TXT > /dev/null 2>> ../errors.out)
  check_eq "$arch: nothing on standard error" "" "$(cat errors.out)"
  check_eq "$arch: what is left of them" "Tallyx.dat.ANOTHER.999999.new" "$(ls run | grep '\.new$')"
done

finish
