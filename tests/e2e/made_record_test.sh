# A program run from another directory than the board's statistics makes a new Tallyx.dat
# there, as DOS did: each says so once on standard error, naming the directory where it made
# it, and ends with the status it would have had. Where Tallyx.dat exists (even empty, as
# TLYX-RPT leaves it) nothing is said.
source "$E2E_LIB"

# run PROGRAM: in the current directory, its status in $status and standard error in err.txt.
run() {
  case $1 in
    TALLYX) "$TALLYX" --no-pause ACTIVITY.LOG > /dev/null 2> err.txt < /dev/null ;;
    TLYX-RPT) "$TLYX_RPT" A/BULL3.SCR > /dev/null 2> err.txt < /dev/null ;;
    # The board's name typed, Escape to the reset menu, F10 to save.
    TLYX-SET) printf 'Piped board\r\033\033[21~' | "$TLYX_SET" > /dev/null 2> err.txt ;;
    TLYX-SET-unsaved) printf 'Piped board\r' | "$TLYX_SET" > /dev/null 2> err.txt ;;
  esac
  status=$?
}

# A directory whose name has a blank, reached through a relative path: the notice names it
# whole and absolute, as the program's current directory.
mkdir "stats here"
where=$(cd "stats here" && pwd -P)
# program|its status|what it says besides the notice (a log it made, the keys that ran out)
cases=("TALLYX|0|TALLYX: ACTIVITY.LOG did not exist: made it; nothing counted"
       "TLYX-RPT|0|"
       "TLYX-SET|0|"
       "TLYX-SET-unsaved|129|TLYX-SET: input ended, nothing saved")
for case in "${cases[@]}"; do
  IFS='|' read -r program expected_status besides <<< "$case"
  name=${program%-unsaved}
  made="$name: Tallyx.dat did not exist in $where: made it"
  [ "$name" = TLYX-RPT ] && made="$made empty, read as a record of zeros"
  cd "stats here"
  run "$program"
  check_eq "$program without Tallyx.dat: exit status" "$expected_status" "$status"
  check_eq "$program without Tallyx.dat: standard error" "$made${besides:+
$besides}" "$(cat err.txt)"
  [ -f Tallyx.dat ] || fail "$program without Tallyx.dat made none"
  # Run again, Tallyx.dat now there: not a word of it.
  rm -f ACTIVITY.LOG
  run "$program"
  check_eq "$program beside the Tallyx.dat it made: exit status" "$expected_status" "$status"
  check_eq "$program beside the Tallyx.dat it made: standard error" "$besides" "$(cat err.txt)"
  cd .. && rm -rf "stats here" && mkdir "stats here"
done

# A Tallyx.dat that exists but is empty (as a TLYX-RPT run leaves it, or a sysop's touch) is
# the record, of zeros: nothing is said of it. Under another case it is found as DOS found it.
for name in Tallyx.dat TALLYX.DAT; do
  for program in TALLYX TLYX-RPT TLYX-SET; do
    mkdir empty && cd empty
    : > "$name"
    printf 'Ann at 2400 BAUD Tue, 21:15\r\n' > ACTIVITY.LOG
    run "$program"
    check_eq "$program beside an empty $name: exit status" 0 "$status"
    check_eq "$program beside an empty $name: standard error" "" "$(cat err.txt)"
    cd .. && rm -rf empty
  done
done

finish
