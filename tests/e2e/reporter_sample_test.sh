# The reporter as a sysop runs it: the real binary on the sample log in a scratch directory,
# under a fixed clock; then its help screen and its failures.
source "$E2E_LIB"
need faketime

cp "$SAMPLE_DIR/ACTIVITY.LOG" .
before_lines=$(tr -cd '\r' < ACTIVITY.LOG | wc -c)
fixed_clock "2026-12-22 21:05:00" "$TALLYX" ACTIVITY.LOG > screen.out 2> errors.out
check_eq "exit status of a complete run" 0 $?
check_eq "on standard error, only the record it made" \
  "TALLYX: Tallyx.dat did not exist in $(pwd -P): made it" "$(cat errors.out)"

after_lines=$(tr -cd '\r' < ACTIVITY.LOG | wc -c)
check_eq "the log grew by three lines" $((before_lines + 3)) "$after_lines"
check_eq "the log keeps every byte it had" "$(cat "$SAMPLE_DIR/ACTIVITY.LOG" | od -c)" \
  "$(head -c "$(stat -c %s "$SAMPLE_DIR/ACTIVITY.LOG")" ACTIVITY.LOG | od -c)"
separator=$(printf '=%.0s' $(seq 73))
check_eq "the three appended lines" \
  "$(printf '%s\r\n+++++ Tallyx Finish Event Date: 12-22-2026 Time: 21:05\r\n%s\r\n' "$separator" "$separator" | od -c)" \
  "$(tail -c $(( (73 + 2) * 2 + 54 + 2 )) ACTIVITY.LOG | od -c)"

check_eq "Tallyx.dat is one record" 3057 "$(stat -c %s Tallyx.dat)"
"$RECORD_DUMP" > record.txt
check_eq "first-run stamp" 'SetupDate "12-22-2026"' "$(grep '^SetupDate ' record.txt)"
check_eq "every counter as worked out by hand for the sample" \
  "$(sort "$E2E_DIR/sample_counts.txt")" \
  "$(grep -v '"' record.txt | grep -v -E '^Highest' | awk '$2 != 0' | sort)"

# Straight away again: only the two separators are processed, nothing is counted.
cp Tallyx.dat first.dat
fixed_clock "2026-12-22 21:10:00" "$TALLYX" ACTIVITY.LOG > /dev/null
check_eq "a second run counts nothing" "$(od -c first.dat)" "$(od -c Tallyx.dat)"
check_eq "and adds three more lines" $((after_lines + 3)) "$(tr -cd '\r' < ACTIVITY.LOG | wc -c)"

# No argument, or blanks only: the help screen, exit status 1, no file touched.
mkdir help && cd help
"$TALLYX" > screen.out; check_eq "exit status of the help screen" 1 $?
"$TALLYX" "   " > /dev/null; check_eq "blanks only show the help screen too" 1 $?
check_eq "the help screen touches no file" "screen.out" "$(ls)"
grep -q "Syntax is:  TALLYX C:\\\\WILDCAT\\\\ACTIVITY.LOG" screen.out || fail "help text missing"
cd ..

# A log in a directory that does not exist: the error report, nothing written.
mkdir missing && cd missing
"$TALLYX" NO/SUCH/ACTIVITY.LOG > /dev/null 2> errors.out; status=$?
check_eq "exit status of a file error" 2 "$status"
check_eq "the error report" "TALLYX: cannot open NO/SUCH/ACTIVITY.LOG: error 2 (No such file or directory)" "$(cat errors.out)"
check_eq "no Tallyx.dat is created" "errors.out" "$(ls)"
cd ..

# A Tallyx.dat that cannot be used (a device, which is no record: a write to this one would
# fail, and a read of another could wait forever; a record that cannot be written is in
# tests/faults/): refused before the first separator, the log as it was.
mkdir full && cd full
printf 'Ann at 2400 BAUD\r\n' > ACTIVITY.LOG
ln -s /dev/full Tallyx.dat
fixed_clock "2026-12-22 21:05:00" "$TALLYX" ACTIVITY.LOG > /dev/null 2> errors.out; status=$?
check_eq "exit status when the record is a device" 5 "$status"
check_eq "the refusal names the record" "TALLYX: Tallyx.dat is not a regular file (a pipe, a device or a directory)" "$(cat errors.out)"
check_eq "the log as it was" "$(printf 'Ann at 2400 BAUD\r\n' | od -c)" "$(od -c ACTIVITY.LOG)"
if [ -e Tallyx.jnl ]; then fail "a journal beside the record"; fi
cd ..

# A log of line feeds alone (a Unix tool's) is refused with nothing written: the log as it
# was, and no file made beside it, neither the record nor a lock file.
mkdir unix && cd unix
printf 'Ann at 2400 BAUD Tue, 21:15\nAnn off NORMALLY\n' > UNIX.LOG
fixed_clock "2026-12-22 21:05:00" "$TALLYX" --no-pause UNIX.LOG > /dev/null 2> errors.out; status=$?
check_eq "exit status for a log of line feeds alone" 5 "$status"
check_eq "the refusal of a log of line feeds alone" \
  "TALLYX: UNIX.LOG ends its lines with line feeds alone, not with CR LF as a board writes them; nothing was written" \
  "$(cat errors.out)"
check_eq "a log of line feeds alone: the log as it was" \
  "$(printf 'Ann at 2400 BAUD Tue, 21:15\nAnn off NORMALLY\n' | od -c)" "$(od -c UNIX.LOG)"
check_eq "a log of line feeds alone: no file made" "UNIX.LOG errors.out" "$(ls -A | LC_ALL=C sort | tr '\n' ' ' | sed 's/ $//')"
cd ..

# Started with hang-ups ignored (nohup), a hang-up does not end the run.
mkdir nohup && cd nohup
printf 'Ann at 2400 BAUD\r\n' > ACTIVITY.LOG
( trap '' HUP; exec faketime -f "@2026-12-22 21:05:00" "$TALLYX" ACTIVITY.LOG > /dev/null 2>&1 ) &
runner=$!
sleep 0.5
kill -HUP "$runner" 2>/dev/null
wait "$runner"; status=$?
check_eq "an ignored hang-up leaves the run going" 0 "$status"
grep -q "+++++ Tallyx Finish Event" ACTIVITY.LOG || fail "no finish marker after an ignored hang-up"
cd ..

finish
