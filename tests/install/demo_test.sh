#!/usr/bin/env bash
# scripts/demo, a sysop's first evening, with this build's programs under a fixed clock: it
# says what it does at each step; TLYX-SET, given the sysop's keys, names the board, the
# sysop, the bulletins, doors and menu hooks and starts all four periods that evening;
# TALLYX counts the sample as worked out by hand; and the bulletin shows every report for
# what it is: the board and its sysop named, the bulletin, door and menu-hook reports with
# their names, every period one day long.
source "$E2E_LIB"
need iconv

fixed_clock "2026-12-22 21:05:00" env DEMO_PAUSE=0 bash "$SOURCE_DIR/scripts/demo" "$scratch/evening" \
  > demo.out 2> demo.err
check_eq "exit status of the demo" 0 $?
# The one line of a first evening: TLYX-SET made the record it was to edit.
check_eq "the demo's standard error" "TLYX-SET: Tallyx.dat did not exist in $scratch/evening: made it" \
  "$(cat demo.err)"
check_eq "what the demo says it does" \
  "demo: a sysop's first evening with the sample board, in $scratch/evening:
demo: the board's activity log of five days is there, no Tallyx.dat yet.
demo: 1. TLYX-SET, once before the first night: the board's and the sysop's names,
demo:    12 bulletins, 12 doors and 8 menu hooks; Escape and F10 start the counting
demo:    periods and save.
demo: 2. TALLYX counts the 157 lines of the log, 0.11 s each: about 17 seconds.
demo: 3. TLYX-RPT writes the ANSI bulletin BULL3.SCR and the ASCII one, BULL3.TXT;
demo:    the ANSI one follows, as a caller sees it.
demo: in $scratch/evening now: Tallyx.dat, the counted ACTIVITY.LOG,
demo: BULL3.SCR (ANSI) and BULL3.TXT (ASCII)." "$(grep '^demo: ' demo.out)"
cmp -s "$scratch/evening/ACTIVITY.LOG" "$SAMPLE_DIR/ACTIVITY.LOG" && fail "the demo did not count its copy of the log"

cd evening
"$RECORD_DUMP" > record.txt
# The record the sysop's keys made is the shipped sample's (sample/make-record types the
# same keys), but for the dates of the evening it was typed and the counts.
check_eq "the names and numbers the keys gave" "$(cd "$SAMPLE_DIR" && "$RECORD_DUMP" | grep -E '"|^Highest' | grep -v -E 'Date|Time')" \
  "$(grep -E '"|^Highest' record.txt | grep -v -E 'Date|Time')"
check_eq "the board's name" 'BbsName "The Lighthouse BBS                      "' "$(grep '^BbsName ' record.txt)"
check_eq "the highest bulletin and door" "HighestDoor 12 HighestBulletin 12" "$(grep '^Highest' record.txt | tr '\n' ' ' | sed 's/ $//')"
check_eq "the four periods start that evening" \
  'SetupDate "12-22-2026" BulletinSetupDate "12-22-2026" DoorSetupDate "12-22-2026" HookSetupDate "12-22-2026"' \
  "$(grep 'SetupDate ' record.txt | tr '\n' ' ' | sed 's/ $//')"
check_eq "TALLYX counted the sample as worked out by hand" "$(sort "$E2E_DIR/sample_counts.txt")" \
  "$(grep -v '"' record.txt | grep -v -E '^Highest' | awk '$2 != 0' | sort)"

tr -d '\r' < BULL3.TXT > bulletin.txt
check_eq "the board and its sysop" "Dana Whitfield
Operating The
The Lighthouse BBS" "$(grep -A 2 'Dana Whitfield' bulletin.txt | sed 's/^ *//')"
for report in "Bulletin Activity Report" "Average Daily Bulletin Activity Report" "Door Activity Report" \
  "Average Daily Door Activity Report" "Menu Hook Activity Report"; do
  grep -q "^$report From: 12-22-2026" bulletin.txt || fail "the bulletin has no $report from the evening"
done
check_eq "every period is one day long" "" "$(grep 'For A Period Covering:' bulletin.txt | grep -v -E 'Covering: +1 Days$')"
grep -c 'For A Period Covering:' bulletin.txt > periods.txt
(( $(cat periods.txt) >= 5 )) || fail "only $(cat periods.txt) periods in the bulletin"
for name in "Weather Report" "User Purge" "News And Notices" "Callers Of The Week" "Trade Wars" "Golf League"; do
  grep -q "^$name " bulletin.txt || fail "the bulletin does not name $name"
done
check_eq "the ANSI bulletin is the ASCII one with colours" \
  "$(LC_ALL=C sed 's/\x1b\[[0-9;]*[A-Za-z]//g' BULL3.SCR | od -c)" "$(od -c < BULL3.TXT)"
finish
