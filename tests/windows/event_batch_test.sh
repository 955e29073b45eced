#!/usr/bin/env bash
# The example EVENT.BAT as a sysop sets it up: its paths changed to a board in a scratch
# directory, run by the command interpreter (wine's cmd), counts the log and writes both
# bulletins with the bytes the Linux programs write at the same minute; a bulletin directory
# that is missing stops it at that program with ERRORLEVEL 2 and its report. The command
# tail reaches the programs as typed: two blanks in a bulletin's name stay two.
source "$E2E_LIB"
source "$E2E_DIR/../windows/windows_lib.sh"
need_wine
command -v perl > /dev/null || skip "perl is missing"

windows_path() { printf 'Z:%s' "${1//\//\\}"; }  # wine's drive Z: is the root

# board/WILDCAT/{STATS,BULLETIN}, the log in WILDCAT, as the batch expects them.
make_board() {
  rm -rf "$1" && mkdir -p "$1/WILDCAT/STATS" "$1/WILDCAT/BULLETIN"
  cp "$SAMPLE_DIR/ACTIVITY.LOG" "$1/WILDCAT/"
  : > "$1/WILDCAT/STATS/Tallyx.dat"  # a new installation's record: nothing to say of it
}
# The batch with its drive, directories and paths set for the board in $1 and the programs
# in $2, its CR LF line ends kept.
event_batch() {
  BOARD=$(windows_path "$1") PROGRAMS=$(windows_path "$2") perl -pe '
    s/^C:\r$/Z:\r/;
    s/^CD \\WILDCAT/"CD " . substr($ENV{BOARD}, 2) . "\\WILDCAT"/e;
    s/C:\\TALLYX\\/$ENV{PROGRAMS}\\/g;
    s/C:\\WILDCAT\\/$ENV{BOARD}\\WILDCAT\\/g;' "$E2E_DIR/../../nightly/EVENT.BAT"
}

for arch in "${windows_architectures[@]}"; do
  bin=$(windows_bin "$arch")
  make_board windows
  event_batch "$scratch/windows" "$bin" > windows/EVENT.BAT
  grep -q 'C:' windows/EVENT.BAT && fail "$arch: the batch still names drive C:"
  ran=""
  for _ in 1 2 3; do
    make_board windows && event_batch "$scratch/windows" "$bin" > windows/EVENT.BAT
    if in_one_minute 40 sh -c "cd windows && wine cmd /c EVENT.BAT > ../said 2>&1; echo \$? > ../status"; then
      ran=yes; break
    fi
  done
  [ -n "$ran" ] || { fail "$arch EVENT.BAT never ran within one minute"; continue; }
  check_eq "$arch EVENT.BAT status" 0 "$(cat status)"
  check_eq "$arch EVENT.BAT output" "" "$(tr -d '\r' < said)"

  make_board linux
  (cd linux/WILDCAT/STATS && at_run_minute "$TALLYX" ../ACTIVITY.LOG > /dev/null &&
    at_run_minute "$TLYX_RPT" A/../BULLETIN/BULL3.SCR > /dev/null &&
    at_run_minute "$TLYX_RPT" B/../BULLETIN/BULL3.TXT > /dev/null)
  for file in STATS/Tallyx.dat ACTIVITY.LOG BULLETIN/BULL3.SCR BULLETIN/BULL3.TXT; do
    compare_files "$arch EVENT.BAT's $file" "linux/WILDCAT/$file" "windows/WILDCAT/$file"
  done

  # A bulletin directory that is not there: the first bulletin fails, the second is not tried.
  make_board failing && event_batch "$scratch/failing" "$bin" > failing/EVENT.BAT
  rmdir failing/WILDCAT/BULLETIN
  # Called from the board's own event batch, which goes on in the board's directory.
  printf '@ECHO OFF\r\nCALL EVENT.BAT\r\nCD > CWD.TXT\r\n' > failing/BOARD.BAT
  (cd failing && wine cmd /c BOARD.BAT > ../said 2> ../errors)
  [ -f failing/WILDCAT/CWD.TXT ] || fail "$arch: the batch did not go back to the board's directory"
  # The tail as typed ends in the blank before "> NUL"; Windows drops it from the name.
  grep -q "^TLYX-RPT: cannot open .*BULL3.SCR \?: error 2 (No such file or directory)" errors \
    || fail "$arch: no report of the missing directory: [$(cat errors)]"
  grep -q "^Tallyx: the nightly event stopped at the program above." said \
    || fail "$arch: the batch did not stop: [$(cat said)]"
  grep -q "BULL3.TXT" errors && fail "$arch: the batch went on to the ASCII bulletin"

  # Two blanks typed in a name.
  rm -rf blanks && mkdir -p blanks/linux blanks/windows
  cp "$SAMPLE_DIR/Tallyx.dat" blanks/linux/ && cp "$SAMPLE_DIR/Tallyx.dat" blanks/windows/
  typed=""
  for _ in 1 2 3; do
    if in_one_minute 10 sh -c "cd blanks/windows && wine cmd /c '$(windows_path "$bin")\\TLYX-RPT.EXE a/my  bull.scr' > /dev/null"; then
      typed=yes; break
    fi
  done
  [ -n "$typed" ] || { fail "$arch: TLYX-RPT.EXE never ran within one minute"; continue; }
  [ -f "blanks/windows/MY  BULL.SCR" ] || fail "$arch: the bulletin is not MY  BULL.SCR: $(ls blanks/windows | tr '\n' ' ')"
  (cd blanks/linux && at_run_minute "$TLYX_RPT" "a/my  bull.scr" > /dev/null)
  compare_files "$arch MY  BULL.SCR" "blanks/linux/MY  BULL.SCR" "blanks/windows/MY  BULL.SCR"
done
finish
