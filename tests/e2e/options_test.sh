# The options a Linux user tries first, on the real programs in an empty directory:
# --help and --version answer on standard output, exit 0 and touch no file and no terminal
# setting; "--" ends the options, so a log may have a name that begins with "--".
source "$E2E_LIB"

esc=$(printf '\033')
for program in TALLYX TLYX-RPT TLYX-SET; do
  binary=${program//-/_}
  binary=${!binary}
  for option in --help --version; do
    mkdir empty && cd empty
    "$binary" "$option" > out.txt 2> err.txt < /dev/null
    check_eq "exit status of $program $option" 0 $?
    check_eq "$program $option writes nothing on standard error" "" "$(cat err.txt)"
    grep -q "$esc" out.txt && fail "$program $option sends terminal sequences: $(cat -v out.txt | head -3)"
    check_eq "$program $option leaves the directory as it was" "err.txt out.txt" "$(echo *)"
    case $option in
      --help)
        check_eq "first line of $program --help" "Usage: $program" "$(head -1 out.txt | cut -d' ' -f1-2)"
        grep -q -- "--version" out.txt || fail "$program --help does not name --version" ;;
      --version)
        check_eq "$program --version" "$program (Tallyx) 1.0" "$(head -1 out.txt)" ;;
    esac
    cd .. && rm -rf empty
  done
done
# --help's paragraph of exit statuses names every status the program ends with, each as
# "N after", "N when" or "N in", and for 5 the refusals of its own files and of a run as root.
# program|the statuses|what the paragraph says of 5
statuses=("TALLYX|0 1 2 4 5|programs' own files|run as root"
          "TLYX-RPT|0 1 2 4 5|Tallyx.dat is not a regular file|run as root"
          "TLYX-SET|0 2 3 4 5 129 130|programs' files is not a regular file|run as root")
for case in "${statuses[@]}"; do
  IFS='|' read -r program expected own root <<< "$case"
  binary=${program//-/_}
  paragraph=$("${!binary}" --help | sed -n '/^Exit status:/,/^$/p' | tr -s '\n ' '  ')
  check_eq "the statuses $program --help names" "$expected" \
    "$(grep -oE '(^|[ ,(])[0-9]{1,3} (after|when|in) ' <<< "$paragraph" | grep -oE '[0-9]+' | tr '\n' ' ' | sed 's/ $//')"
  status5=${paragraph#*5 when}
  for cause in "$own" "$root"; do
    grep -qF -- "$cause" <<< "$status5" || fail "$program --help: status 5 does not say [$cause]: $status5"
  done
done
# TLYX-RPT's own refusals end with the statuses its --help gives them: a BULLETIN that is
# the record with 2, a record that is no regular file with 5.
mkdir empty && cd empty
: > Tallyx.dat
"$TLYX_RPT" A/TALLYX.DAT > /dev/null 2> err.txt < /dev/null
check_eq "TLYX-RPT A/TALLYX.DAT: exit status" 2 $?
rm Tallyx.dat && mkfifo Tallyx.dat
"$TLYX_RPT" A/BULL3.SCR > /dev/null 2> err.txt < /dev/null
check_eq "TLYX-RPT beside a FIFO named Tallyx.dat: exit status" 5 $?
cd .. && rm -rf empty

grep -q -- "--no-pause" <("$TALLYX" --help) || fail "TALLYX --help does not show --no-pause"
grep -q "A/" <("$TLYX_RPT" --help) || fail "TLYX-RPT --help does not show its switches"

# "--" ends the options: a log named --odd-name.log is counted, created when missing.
printf 'Ann at 2400 BAUD Tue, 21:15\r\n' > --odd-name.log
fixed_clock "2026-12-22 21:05:00" "$TALLYX" --no-pause -- --odd-name.log > /dev/null 2> err.txt
check_eq "exit status of TALLYX -- --odd-name.log" 0 $?
check_eq "a log-on counted from --odd-name.log" "TotalLogons 1" "$("$RECORD_DUMP" | grep '^TotalLogons ')"
check_eq "lines of --odd-name.log" 4 "$(tr -cd '\r' < ./--odd-name.log | wc -c)"
check_eq "no other file made (the lock files, the history and the resume point beside the record are TALLYX's)" "--odd-name.log Tallylog.lck Tallyx.dat Tallyx.hst Tallyx.lck Tallyx.pos err.txt" "$(ls -A | LC_ALL=C sort | tr '\n' ' ' | sed 's/ $//')"
rm -f ./--odd-name.log Tallyx.dat

# A leading word that begins with "--" and is no option is a mistyped option: the help
# screen, status 1, the word named on standard error, no file made. Behind the log's name
# a word is part of the name, and a log that does not exist is made and said so.
for case in "--nopause|--nopause ACTIVITY.LOG" "--odd.log|--no-pause --odd.log" "--NO-PAUSE|--NO-PAUSE ACTIVITY.LOG"; do
  word=${case%%|*} command_line=${case#*|}
  mkdir empty && cd empty
  fixed_clock "2026-12-22 21:05:00" "$TALLYX" $command_line > screen.out 2> err.txt < /dev/null
  check_eq "exit status of [TALLYX $command_line]" 1 $?
  grep -aq "Tallyx For Wildcat! Versions 2.xx AND 3.xx." screen.out || fail "[TALLYX $command_line] shows no help screen"
  check_eq "what [TALLYX $command_line] says" \
    "TALLYX: $word is not an option of TALLYX (for a name that begins so, put -- in front); nothing was written" "$(cat err.txt)"
  check_eq "[TALLYX $command_line] makes no file" "err.txt screen.out" "$(echo *)"
  cd .. && rm -rf empty
done
mkdir empty && cd empty
: > Tallyx.dat  # a new installation's record, which is there: nothing to say of it
fixed_clock "2026-12-22 21:05:00" "$TALLYX" --no-pause ACTIVTY.LOG > /dev/null 2> err.txt
check_eq "exit status of TALLYX on a log that did not exist" 0 $?
check_eq "what TALLYX says of a log it made" "TALLYX: ACTIVTY.LOG did not exist: made it; nothing counted" "$(cat err.txt)"
fixed_clock "2026-12-22 21:05:00" "$TALLYX" --no-pause ACTIVTY.LOG > /dev/null 2> err.txt
check_eq "TALLYX says nothing of a log that exists" "" "$(cat err.txt)"
cd .. && rm -rf empty

# "/?", a DOS user's way to ask: TALLYX and TLYX-SET answer with their usage, as --help,
# and touch no file; TLYX-RPT shows its help screen.
for program in TALLYX TLYX-SET; do
  binary=${program//-/_}
  binary=${!binary}
  mkdir empty && cd empty
  "$binary" "/?" > out.txt 2> err.txt < /dev/null
  check_eq "exit status of $program /?" 0 $?
  check_eq "$program /? is its --help" "$("$binary" --help)" "$(cat out.txt)"
  check_eq "$program /? leaves the directory as it was" "err.txt out.txt" "$(echo *)"
  cd .. && rm -rf empty
done

# TLYX-RPT: "--" then the switch and path; the path is upper-cased as ever.
fixed_clock "2026-12-22 21:05:00" "$TLYX_RPT" -- b/bull3.txt > /dev/null
check_eq "exit status of TLYX-RPT -- b/bull3.txt" 0 $?
[ -s BULL3.TXT ] || fail "TLYX-RPT -- b/bull3.txt wrote no BULL3.TXT"
rm -f BULL3.TXT Tallyx.dat

# Anything else keeps its old meaning: the help screen, status 1, no file.
for command_line in "$TALLYX" "$TALLYX --no-pause" "$TALLYX --" "$TLYX_RPT --" "$TLYX_RPT C/X.TXT" "$TLYX_RPT --bogus" "$TLYX_RPT /?"; do
  mkdir empty && cd empty
  $command_line > screen.out 2>&1 < /dev/null
  check_eq "exit status of [${command_line##*/}]" 1 $?
  grep -aq "Tallyx For Wildcat! Versions 2.xx AND 3.xx." screen.out || fail "[${command_line##*/}] shows no help screen"
  check_eq "[${command_line##*/}] makes no file" "screen.out" "$(ls -A)"
  cd .. && rm -rf empty
done

# --threads takes 1 to 256; anything else is invalid input: the help screen, status 1, one
# line on standard error naming the option, and no file, even with a log named.
for threads in 0 257 1000 -3 4x "" " 4" 2.5 +8 0x10; do
  mkdir empty && cd empty
  printf 'Ann at 2400 BAUD Tue, 21:15\r\n' > ACTIVITY.LOG
  "$TALLYX" --no-pause --threads "$threads" ACTIVITY.LOG > screen.out 2> err.txt < /dev/null
  check_eq "exit status of TALLYX --threads [$threads]" 1 $?
  grep -aq "Tallyx For Wildcat! Versions 2.xx AND 3.xx." screen.out || fail "--threads [$threads] shows no help screen"
  check_eq "lines on standard error for --threads [$threads]" 1 "$(wc -l < err.txt)"
  grep -q -- "--threads" err.txt || fail "the error for --threads [$threads] does not name it: $(cat err.txt)"
  check_eq "--threads [$threads] leaves the log as it was" "Ann at 2400 BAUD Tue, 21:15" "$(tr -d '\r' < ACTIVITY.LOG)"
  check_eq "--threads [$threads] makes no file" "ACTIVITY.LOG err.txt screen.out" "$(ls -A | LC_ALL=C sort | tr '\n' ' ' | sed 's/ $//')"
  cd .. && rm -rf empty
done
# Missing at the end of the command line: the same.
mkdir empty && cd empty
"$TALLYX" --no-pause --threads > screen.out 2> err.txt < /dev/null
check_eq "exit status of TALLYX --threads without a number" 1 $?
check_eq "lines on standard error for --threads without a number" 1 "$(wc -l < err.txt)"
cd .. && rm -rf empty
# 1 and 256 are taken, and a paced run takes the option too.
for command_line in "--no-pause --threads 1" "--no-pause --threads 256" "--threads 3"; do
  mkdir empty && cd empty
  printf 'Ann at 2400 BAUD Tue, 21:15\r\n' > ACTIVITY.LOG
  fixed_clock "2026-12-22 21:05:00" "$TALLYX" $command_line ACTIVITY.LOG > /dev/null 2> err.txt < /dev/null
  check_eq "exit status of TALLYX $command_line" 0 $?
  check_eq "a log-on counted with $command_line" "TotalLogons 1" "$("$RECORD_DUMP" | grep '^TotalLogons ')"
  cd .. && rm -rf empty
done
grep -q -- "--threads N" <("$TALLYX" --help) || fail "TALLYX --help does not show --threads N"

finish
