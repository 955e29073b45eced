# A DOS path typed on Linux (the board's own name for its log or bulletin, as the help
# screens show it) names no file here: the command line is refused as invalid, with the help
# screen, status 1 and one line that says to give the path on this machine; nothing is made
# or written, not even a lock file. A colon in a name ("a:b") keeps it a name.
source "$E2E_LIB"

stamped_record original.dat
printf 'Ann at 2400 BAUD Tue, 21:15\r\n' > original.log
listing() { ls -A | LC_ALL=C sort | tr '\n' ' ' | sed 's/ $//'; }
notice_of() {  # notice_of PROGRAM PATH: the line for a DOS path
  echo "$1: $2 is a DOS path, no name on this machine: give the path here, in the directory of the DOSBox mount line (with mount c /bbs/dos, C:\\WILDCAT is /bbs/dos/wildcat); nothing was written"
}

# program|the path typed|the path the line names (TLYX-RPT takes its path in capitals)
cases=('TALLYX|C:\WILDCAT\ACTIVITY.LOG|C:\WILDCAT\ACTIVITY.LOG'
       'TALLYX|c:/wildcat/activity.log|c:/wildcat/activity.log'
       'TALLYX|WILDCAT\ACTIVITY.LOG|WILDCAT\ACTIVITY.LOG'
       'TALLYX|ACTIVITY.LOG\|ACTIVITY.LOG\'
       'TLYX-RPT|A/C:\WILDCAT\BULLETIN\BULL3.SCR|C:\WILDCAT\BULLETIN\BULL3.SCR'
       'TLYX-RPT|b/c:/wildcat/bulletin/bull3.txt|C:/WILDCAT/BULLETIN/BULL3.TXT'
       'TLYX-RPT|A/BULLETIN\BULL3.SCR|BULLETIN\BULL3.SCR')
for case in "${cases[@]}"; do
  IFS='|' read -r program path named <<< "$case"
  binary=${program//-/_}
  for options in "" "--"; do
    what="[$program${options:+ $options} $path]"
    mkdir board && cd board
    cp ../original.dat Tallyx.dat && cp ../original.log ACTIVITY.LOG
    before=$(listing)
    # shellcheck disable=SC2086
    "${!binary}" $options "$path" > screen.out 2> err.txt < /dev/null
    check_eq "$what: exit status" 1 $?
    grep -aq "Tallyx For Wildcat! Versions 2.xx AND 3.xx." screen.out || fail "$what: no help screen"
    check_eq "$what: standard error" "$(notice_of "$program" "$named")" "$(cat err.txt)"
    rm screen.out err.txt
    check_eq "$what: no file made (no log, no bulletin, no lock file)" "$before" "$(listing)"
    check_eq "$what: the record" "" "$(cmp Tallyx.dat ../original.dat 2>&1)"
    check_eq "$what: the log" "" "$(cmp ACTIVITY.LOG ../original.log 2>&1)"
    cd .. && rm -rf board
  done
done

# A colon in a name, and a drive letter with no slash behind it, keep it a name here.
mkdir board && cd board
cp ../original.dat Tallyx.dat
fixed_clock "2026-12-22 21:05:00" "$TALLYX" --no-pause a:b > /dev/null 2> err.txt < /dev/null
check_eq "TALLYX a:b: exit status" 0 $?
check_eq "TALLYX a:b: the log it made" "TALLYX: a:b did not exist: made it; nothing counted" "$(cat err.txt)"
fixed_clock "2026-12-22 21:05:00" "$TLYX_RPT" B/c:d.txt > /dev/null 2> err.txt < /dev/null
check_eq "TLYX-RPT B/c:d.txt: exit status" 0 $?
grep -q "Users Baud Rate Report" C:D.TXT || fail "TLYX-RPT B/c:d.txt wrote no bulletin C:D.TXT"
cd .. && rm -rf board

finish
