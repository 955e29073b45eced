#!/usr/bin/env bash
# The nightly cycle on Windows gives the bytes it gives on Linux: TALLYX.EXE counts the
# shipped sample log into Tallyx.dat and marks the log, TLYX-RPT.EXE writes the ANSI and the
# ASCII bulletin, each compared with the Linux programs' files for the same log at the same
# minute; the board's history (Tallyx.hst) and TLYX-RPT.EXE --history's CSV as well. Standard output is a file here, as in a batch's "> NUL": no screen reaches it.
source "$E2E_LIB"
source "$E2E_DIR/../windows/windows_lib.sh"
need_wine

windows_run() {  # windows_run arch program arguments...: in ./windows, screen to ./screen
  local arch=$1 program=$2; shift 2
  (cd windows && wine "$(windows_bin "$arch")/$program.EXE" "$@" > ../screen 2> ../errors; echo $? > ../status)
}

for arch in "${windows_architectures[@]}"; do
  rm -rf linux windows && mkdir linux windows
  counted=""
  for _ in 1 2 3; do
    cp "$SAMPLE_DIR/ACTIVITY.LOG" windows/ && rm -f windows/Tallyx.dat
    if in_one_minute 40 windows_run "$arch" TALLYX ACTIVITY.LOG; then counted=yes; break; fi
  done
  [ -n "$counted" ] || { fail "$arch TALLYX.EXE never ran within one minute"; continue; }
  check_eq "$arch TALLYX.EXE status" 0 "$(cat status)"
  # The record it had to make, with the directory as Windows names it (wine's Z: is the root).
  check_eq "$arch TALLYX.EXE errors" "TALLYX: Tallyx.dat did not exist in Z:${scratch//\//\\}\\windows: made it" \
    "$(tr -d '\r' < errors)"
  check_eq "$arch TALLYX.EXE output that is no console" 0 "$(stat -c %s screen)"
  cp "$SAMPLE_DIR/ACTIVITY.LOG" linux/
  (cd linux && at_run_minute "$TALLYX" ACTIVITY.LOG > /dev/null 2>&1)
  compare_files "$arch Tallyx.dat after TALLYX" linux/Tallyx.dat windows/Tallyx.dat
  compare_files "$arch marked ACTIVITY.LOG" linux/ACTIVITY.LOG windows/ACTIVITY.LOG
  compare_files "$arch Tallyx.hst after TALLYX" linux/Tallyx.hst windows/Tallyx.hst
  grep -q $'^+++++ Tallyx Finish Event Date: ..-..-.... Time: ..:..\r$' windows/ACTIVITY.LOG \
    || fail "$arch: the log has no finish marker"

  # The switch in either case, the path found as DOS finds it.
  written=""
  for _ in 1 2 3; do
    if in_one_minute 20 sh -c "$(declare -f windows_run windows_bin); windows_build='$windows_build';
        windows_run $arch TLYX-RPT a/bull3.scr && windows_run $arch TLYX-RPT B/BULL3.TXT"; then
      written=yes; break
    fi
  done
  [ -n "$written" ] || { fail "$arch TLYX-RPT.EXE never ran within one minute"; continue; }
  check_eq "$arch TLYX-RPT.EXE status" 0 "$(cat status)"
  (cd linux && at_run_minute "$TLYX_RPT" a/bull3.scr > /dev/null && at_run_minute "$TLYX_RPT" B/BULL3.TXT > /dev/null)
  for bulletin in BULL3.SCR BULL3.TXT; do
    [ -s "windows/$bulletin" ] || fail "$arch: TLYX-RPT.EXE wrote no $bulletin"
    compare_files "$arch $bulletin" "linux/$bulletin" "windows/$bulletin"
  done
  compare_files "$arch Tallyx.dat after TLYX-RPT" linux/Tallyx.dat windows/Tallyx.dat
  windows_run "$arch" TLYX-RPT --history HISTORY.CSV
  check_eq "$arch TLYX-RPT.EXE --history status" 0 "$(cat status)"
  (cd linux && "$TLYX_RPT" --history HISTORY.CSV)
  compare_files "$arch the history as CSV" linux/HISTORY.CSV windows/HISTORY.CSV
  windows_run "$arch" TLYX-RPT --history -
  compare_files "$arch the history as CSV on standard output" linux/HISTORY.CSV screen
done
finish
