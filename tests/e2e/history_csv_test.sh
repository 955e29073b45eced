#!/usr/bin/env bash
# The board's history from the real programs: two nights of TALLYX and a reset by TLYX-SET
# make three entries; TLYX-RPT --history writes them as CSV that Python's csv module reads
# back, RFC 4180 with CR LF, UTF-8 (a path's byte that is none as \xNN), the counters of
# the runs summing to the record's; "-" writes the same to standard output; the file is
# replaced whole, and the programs' own files are refused as its target.
source "$E2E_LIB"

need python3 faketime
stamped_record Tallyx.dat
for offset in 362 1457 2822; do put Tallyx.dat $offset '03-12-1994'; done  # each period begun
log=$'caf\xe9.log'  # a name in Latin-1, no UTF-8
cp "$SAMPLE_DIR/ACTIVITY.LOG" "$log"
fixed_clock "2026-12-21 23:05:00" "$TALLYX" --no-pause "$log" > /dev/null 2> errors.out
check_eq "the first night: exit status" 0 $?
printf '21:40 ANN LEE (KENT, OH) LOGGED ON AT 9600 BAUD  TUE, 12-22-26\r\n' >> "$log"
fixed_clock "2026-12-22 23:05:00" "$TALLYX" --no-pause "$log" > /dev/null 2>> errors.out
check_eq "the second night: exit status" 0 $?
"$RECORD_DUMP" > counted.txt
# Esc to the reset menu, down to the doors' question, Y, F10.
printf '\033\033[B\033[B\033[B\033[B\033[B\033[B\033[B\033[B\033[B\033[BY\033[21~' |
  fixed_clock "2026-12-23 08:15:00" "$TLYX_SET" > /dev/null 2>> errors.out
check_eq "the reset: exit status" 0 $?
check_eq "nothing said" "" "$(cat errors.out)"

printf 'an older and much longer file than the history will be\r\n%.0s' {1..400} > history.csv
"$TLYX_RPT" --history history.csv > screen.out 2> errors.out
check_eq "--history FILE: exit status" 0 $?
check_eq "--history FILE: nothing on the screen or said" "" "$(cat screen.out errors.out)"
"$TLYX_RPT" --history - > stdout.csv 2> errors.out
check_eq "--history -: exit status" 0 $?
check_eq "--history -: the same bytes" "" "$(cmp history.csv stdout.csv 2>&1)"

python3 - history.csv counted.txt <<'PYTHON' || fail "the CSV as Python's csv module reads it"
import csv, sys
raw = open(sys.argv[1], "rb").read()
assert raw.count(b"\n") == raw.count(b"\r\n") and raw.endswith(b"\r\n"), "CR LF line ends"
rows = list(csv.reader(open(sys.argv[1], newline="", encoding="utf-8", errors="strict")))
header, entries = rows[0], rows[1:]
assert header[:6] == ["Date", "Time", "Log", "Lines", "TotalLogons", "LogonsLocal"], header[:6]
assert header[-2:] == ["DosDrops", "Reset"], header[-2:]
assert len(header) == 169 and all(len(row) == 169 for row in rows), [len(r) for r in rows]
assert [row[:3] for row in entries] == [
    ["12-21-2026", "23:05", "caf\\xE9.log"],
    ["12-22-2026", "23:05", "caf\\xE9.log"],
    ["12-23-2026", "08:15", ""]], [row[:3] for row in entries]
assert entries[2][-1] == "Doors" and entries[2][3:-1] == [""] * 165, entries[2][-1]
assert entries[0][-1] == entries[1][-1] == ""
night = dict(zip(header, entries[1]))
assert night["TotalLogons"] == "1" and night["Logons9600"] == "1" and night["CallsByHour_21"] == "1"
# The record as the two nights left it, counter by counter, is what their rows add up to.
record = {}
for line in open(sys.argv[2]):
    name, value = line.rsplit(" ", 1)
    record[name.replace("[", "_").replace("]", "")] = value.strip()
checked = 0
for column, name in enumerate(header[4:-1], start=4):
    if name.startswith(("CallsByDay", "BulletinReads", "DoorUses", "HookUses")):
        continue  # named otherwise by the dump (days by name, from 1)
    assert sum(int(row[column]) for row in entries[:2]) == int(record[name]), name
    checked += 1
assert checked == 65 - 7 + 1, checked
PYTHON

# The programs' own files as the target: refused with one line, nothing written.
for target in Tallyx.hst Tallyx.dat TALLYX.JNL; do
  before=$(ls -A | LC_ALL=C sort | tr '\n' ' ')
  cp Tallyx.hst history.before
  "$TLYX_RPT" --history "$target" > /dev/null 2> errors.out
  check_eq "--history $target: exit status" 2 $?
  grep -q "^TLYX-RPT: cannot write .*: it is " errors.out || fail "--history $target: $(cat errors.out)"
  check_eq "--history $target: the history" "" "$(cmp Tallyx.hst history.before 2>&1)"
  rm history.before
  check_eq "--history $target: no other file" "$before" "$(ls -A | LC_ALL=C sort | tr '\n' ' ')"
done
check_eq "--history Tallyx.hst: the report" \
  "TLYX-RPT: cannot write Tallyx.hst: it is the history of the counts" \
  "$("$TLYX_RPT" --history Tallyx.hst 2>&1 > /dev/null)"
"$TLYX_RPT" --history > /dev/null 2> errors.out
check_eq "--history without a file: exit status" 1 $?
check_eq "--history without a file: said" \
  "TLYX-RPT: --history takes a file to write (- for standard output)" "$(cat errors.out)"
finish
