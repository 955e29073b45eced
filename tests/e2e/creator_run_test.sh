# The bulletin creator as a sysop runs it: the real binary in a scratch directory under a
# fixed clock, on a small record made byte by byte; both modes, the command lines it takes
# and refuses, a missing Tallyx.dat, a bulletin replaced, and its file errors.
source "$E2E_LIB"

# Tallyx.dat fields at their offsets: texts blank-filled to their width, counters little-endian.
put_text() {  # offset width text
  printf "%-${2}s" "$3" | dd of=Tallyx.dat bs=1 seek="$1" conv=notrunc status=none
}
put_number() {  # offset bytes value
  local hex i
  hex=$(printf '%08x' "$3")
  for ((i = 0; i < $2; i++)); do printf "\\x${hex:$((6 - 2 * i)):2}"; done |
    dd of=Tallyx.dat bs=1 seek="$1" conv=notrunc status=none
}
make_record() {
  head -c 3057 /dev/zero > Tallyx.dat
  put_text 0 10 "12-12-2026"; put_text 10 5 "08:30"
  put_number 17 2 1                          # HighestBulletin
  put_text 19 15 "Jane"; put_text 34 20 "Doe"; put_text 54 40 "Night Owl"
  put_number 102 4 20; put_number 118 4 20   # TotalLogons, all of them at 2400
  put_number 154 4 20; put_number 254 4 20   # all on a Tuesday, all at 21:00
  put_text 362 10 "12-15-2026"; put_text 372 5 "00:00"
  put_number 377 4 5; put_text 537 23 "Welcome"
}
run_creator() { fixed_clock "2026-12-22 21:05:00" "$TLYX_RPT" "$@"; }
# Line n of a bulletin, as UTF-8 and without its line end.
line() { sed -n "${2}p" "$1" | tr -d '\r' | iconv -f CP437 -t UTF-8; }
bars() { printf '»%.0s' $(seq "$1"); }
rule=$(printf '=%.0s' $(seq 75))

# Both modes on the same record.
make_record
cp Tallyx.dat record.dat
run_creator A/BULL3.SCR > screen.out 2> errors.out
check_eq "exit status of an ANSI run" 0 $?
run_creator B/BULL3.TXT > /dev/null 2>> errors.out
check_eq "exit status of an ASCII run" 0 $?
check_eq "nothing on standard error" "" "$(cat errors.out)"
grep -aqF "  Creating ANSI Bulletin: BULL3.SCR" screen.out || fail "working screen missing"
grep -aqF "Finished... Thank You" screen.out || fail "closing line missing"

check_eq "the ASCII bulletin is the ANSI one without its switches" "" \
  "$(sed 's/\x1b\[[0-9;]*m//g' BULL3.SCR | cmp - BULL3.TXT 2>&1)"
check_eq "no escape in the ASCII bulletin" 0 "$(tr -cd '\033' < BULL3.TXT | wc -c)"
check_eq "lines, all ended by CR LF" "161 161" \
  "$(tr -cd '\n' < BULL3.TXT | wc -c) $(grep -c $'\r$' BULL3.TXT)"
check_eq "no end-of-file mark: the last bytes" "$(printf '===\r\n' | od -c)" "$(tail -c 5 BULL3.TXT | od -c)"
check_eq "the ANSI bulletin ends light red, with no reset" "$(printf '\033[1;31;40m%s\r\n' "$rule" | od -c)" \
  "$(tail -c 87 BULL3.SCR | od -c)"

check_eq "sysop line" "$(printf '%33s' '')Jane Doe" "$(line BULL3.TXT 12)"
check_eq "board line" "$(printf '%32s' '')Night Owl" "$(line BULL3.TXT 14)"
check_eq "period line" "                From: 08:30 12-12-2026 To: 21:05 12-22-26" "$(line BULL3.TXT 17)"
check_eq "days of the general period" "                     For A Period Covering:    10 Days" "$(line BULL3.TXT 18)"
check_eq "a report heading" "Users Baud Rate Report From: 12-12-2026  08:30" "$(line BULL3.TXT 20)"
check_eq "its To: line" "                         To: 12-22-2026  21:05" "$(line BULL3.TXT 21)"
check_eq "total calls" "     Total Calls:     20    Average Number Of Calls Per Day:    2.00" "$(line BULL3.TXT 22)"
check_eq "the 2400 bar" "   2400 Baud: 100.00% $(bars 50)" "$(line BULL3.TXT 32)"
# The daily report starts on line 38, its Sunday row 9 lines further; the hourly on line 54.
check_eq "the Tuesday bar" "  Tuesday: 100.00% $(bars 50)" "$(line BULL3.TXT $((38 + 9 + 2)))"
check_eq "the 21:00 bar" "21:00:     20 100.00% $(bars 45)" "$(line BULL3.TXT $((54 + 14 + 21)))"
check_eq "the one bulletin" "Welcome$(printf '%17s' '')    5 100.00 $(bars 35)" "$(line BULL3.TXT 150)"
check_eq "its average over 7 days" "Welcome$(printf '%17s' '')  0.71" "$(line BULL3.TXT 158)"
check_eq "no door or menu-hook report" "End Of Report.   Thank You For Using Tallyx" "$(line BULL3.TXT 160)"

# A lower-case switch, blanks before the switch, a lower-case directory on the disk.
mkdir cases && cd cases
cp ../record.dat Tallyx.dat
mkdir bbs
run_creator a/bull3.scr > /dev/null; check_eq "a/ works like A/" 0 $?
run_creator "   b/bbs/bull3.txt" > screen.out; check_eq "blanks before the switch" 0 $?
check_eq "files written in capitals, the directory found" "BULL3.SCR Tallyx.dat bbs bbs/BULL3.TXT" \
  "$(find . -mindepth 1 ! -name screen.out -printf '%P\n' | sort | tr '\n' ' ' | sed 's/ $//')"
check_eq "the same ANSI bulletin" "" "$(cmp BULL3.SCR ../BULL3.SCR 2>&1)"
check_eq "the same ASCII bulletin" "" "$(cmp bbs/BULL3.TXT ../BULL3.TXT 2>&1)"
grep -aqF "  Creating ASCII Bulletin: BBS/BULL3.TXT" screen.out || fail "the path is not shown in capitals"
cd ..

# An existing bulletin is replaced, whatever the case of its name, not joined by a second file.
mkdir replace && cd replace
cp ../record.dat Tallyx.dat
head -c 20000 /dev/zero | tr '\0' 'x' > bull3.scr
run_creator A/BULL3.SCR > /dev/null; check_eq "exit status over an old bulletin" 0 $?
check_eq "one bulletin file" "Tallyx.dat bull3.scr" "$(ls | tr '\n' ' ' | sed 's/ $//')"
check_eq "holding the new bulletin only" "" "$(cmp bull3.scr ../BULL3.SCR 2>&1)"
cd ..

# No Tallyx.dat: an empty one is left behind, and the bulletin is written from a zero record.
mkdir fresh && cd fresh
run_creator B/BULL3.TXT > /dev/null; check_eq "exit status without Tallyx.dat" 0 $?
check_eq "an empty Tallyx.dat is created" 0 "$(stat -c %s Tallyx.dat)"
check_eq "header, seven reports and the end block" 145 "$(tr -cd '\n' < BULL3.TXT | wc -c)"
check_eq "the unset period counts today's day number" \
  "                     For A Period Covering: %740308 Days" "$(line BULL3.TXT 18)"
cd ..

# Command lines that are not accepted: the help screen, exit status 1, no file opened.
mkdir help && cd help
"$TLYX_RPT" > screen.out; check_eq "exit status of the help screen" 1 $?
for tail in "" "   " "A/" "a/" "C/BULL3.SCR" "AB/X"; do
  "$TLYX_RPT" "$tail" > /dev/null; check_eq "exit status of the help screen for [$tail]" 1 $?
done
check_eq "the help screen opens no file" "screen.out" "$(ls)"
grep -aqF "             TLYX-RPT A/C:\\WILDCAT\\BULLETIN\\BULL3.SCR" screen.out || fail "help text missing"
grep -aqF "  See TALLYX.DOC program documentation for additional information." screen.out || fail "help text missing"
cd ..

# File errors: the report on standard error, exit status 2, Tallyx.dat as it was.
mkdir errors && cd errors
cp ../record.dat Tallyx.dat
run_creator A/NODIR/BULL3.SCR > /dev/null 2> errors.out; status=$?
check_eq "exit status when the bulletin cannot be created" 2 "$status"
check_eq "the error report" "TLYX-RPT: cannot open NODIR/BULL3.SCR: error 2 (No such file or directory)" \
  "$(cat errors.out)"
ln -s /dev/full FULL.SCR
run_creator A/FULL.SCR > /dev/null 2> errors.out; status=$?
check_eq "exit status on a full disk" 2 "$status"
check_eq "the error report of a full disk" "TLYX-RPT: cannot write FULL.SCR: error 28 (No space left on device)" \
  "$(cat errors.out)"
check_eq "Tallyx.dat is never written" "" "$(cmp Tallyx.dat ../record.dat 2>&1)"
cd ..
check_eq "nor by the runs before" "" "$(cmp Tallyx.dat record.dat 2>&1)"

finish
