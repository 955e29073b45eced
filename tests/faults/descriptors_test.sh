#!/usr/bin/env bash
# What a careless start or a vanished reader hands the programs: standard descriptors closed,
# a pipe closed by its reader, a terminal that has hung up. Each costs at most the screen; the
# run does its work, and no file gets what was meant for the screen.
source "$E2E_LIB"
need faketime tmux

printf '12:01 ANN LEE (AKRON, OH) LOGGED ON AT 2400 BAUD  FRI, 12-16-94\r\n12:05 ANN LEE LOGGED OFF NORMALLY\r\n' > original.log
separator=$(printf '=%.0s' $(seq 73))
marker='+++++ Tallyx Finish Event Date: 12-22-2026 Time: 21:05'
# The log as a complete run at 21:05 leaves it.
{ cat original.log; printf '%s\r\n%s\r\n%s\r\n' "$separator" "$marker" "$separator"; } > finished.log

counted() {  # counted WHAT: the log marked and the counts of its two lines in Tallyx.dat
  cmp -s ACTIVITY.LOG finished.log || fail "$1: the log is not finished: $(tail -c 60 ACTIVITY.LOG | od -c | head -3)"
  check_eq "$1: Tallyx.dat is one record" 3057 "$(stat -c %s Tallyx.dat 2>/dev/null)"
  "$RECORD_DUMP" > record.txt
  check_eq "$1: the log-on counted" "Logons2400 1" "$(grep '^Logons2400 ' record.txt)"
  check_eq "$1: the log-off counted" "LogoffNormal 1" "$(grep '^LogoffNormal ' record.txt)"
}
# A fresh start: the log as the board began it, a new installation's empty record and no
# resume point (one beside the log as it stood before the last run would take the lines the
# board wrote since for lines written over its marker).
fresh() { rm -f Tallyx.pos errors.out; : > Tallyx.dat; cp original.log ACTIVITY.LOG; }

# Closed standard descriptors: the first file opened must not take their numbers.
for closed in "<&- >&-" "<&- >&- 2>&-" ">&-" "<&-"; do
  fresh
  eval 'fixed_clock "2026-12-22 21:05:00" "$TALLYX" ACTIVITY.LOG '"$closed"
  check_eq "TALLYX $closed: exit status" 0 $?
  counted "TALLYX $closed"
done

rm -f Tallyx.dat
printf 'abc\r' | "$TLYX_SET" >&- 2> errors.out
check_eq "TLYX-SET >&-: exit status" 129 $?
check_eq "TLYX-SET >&-: the record it made, and the report" \
  "TLYX-SET: Tallyx.dat did not exist in $(pwd -P): made it
TLYX-SET: input ended, nothing saved" "$(cat errors.out)"
check_eq "TLYX-SET >&-: Tallyx.dat created empty, nothing in it" 0 "$(stat -c %s Tallyx.dat 2>/dev/null)"

rm -f Tallyx.dat BULL3.TXT
fixed_clock "2026-12-22 21:05:00" "$TLYX_RPT" B/BULL3.TXT >&-
check_eq "TLYX-RPT >&-: exit status" 0 $?
grep -qF "Creating ASCII Bulletin" BULL3.TXT Tallyx.dat && fail "TLYX-RPT >&-: the screen went into a file"
grep -qF "Report" BULL3.TXT || fail "TLYX-RPT >&-: no bulletin written"

# A reader that stops early, or at once: the pipe is closed under the program.
fresh
fixed_clock "2026-12-22 21:05:00" "$TALLYX" ACTIVITY.LOG 2> errors.out | head -c 100 > head.out
check_eq "TALLYX | head -c 100: exit status" 0 "${PIPESTATUS[0]}"
check_eq "TALLYX | head -c 100: nothing on standard error" "" "$(cat errors.out)"
counted "TALLYX | head -c 100"
fresh
fixed_clock "2026-12-22 21:05:00" "$TALLYX" ACTIVITY.LOG 2> errors.out | true
check_eq "TALLYX | true: exit status" 0 "${PIPESTATUS[0]}"
check_eq "TALLYX | true: nothing on standard error" "" "$(cat errors.out)"
counted "TALLYX | true"

# The terminal goes away in the middle of the run (its hangup ignored, as under nohup): the
# writes fail with EIO, the run goes on.
fresh
for n in $(seq 30); do printf '12:%02d * MENU HOOK (SYSOP2.BAT)\r\n' "$n"; done >> ACTIVITY.LOG
cp ACTIVITY.LOG long.log
tmux_start sh -c "trap '' HUP; faketime -f '@2026-12-22 21:05:00' '$TALLYX' ACTIVITY.LOG 2> errors.out; echo \$? > status"
tmux_wait_for "Log-On Profiles" 20 || fail "hung-up terminal: the progress screen never showed"
sleep 0.5
tmux_cmd kill-server
for _ in $(seq 200); do [ -s status ] && break; sleep 0.1; done
check_eq "hung-up terminal: exit status" 0 "$(cat status 2>/dev/null)"
check_eq "hung-up terminal: nothing on standard error" "" "$(cat errors.out)"
check_eq "hung-up terminal: the log finished" "$marker" "$(tail -n 2 ACTIVITY.LOG | head -n 1 | tr -d '\r')"
"$RECORD_DUMP" > record.txt
check_eq "hung-up terminal: every hook use counted" "HookUses[8] 30" "$(grep '^HookUses\[8\] ' record.txt)"

finish
