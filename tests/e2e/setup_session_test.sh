#!/usr/bin/env bash
# A sysop's whole session with TLYX-SET in a real terminal: names edited on three screens,
# a highest bulletin set, the door counters reset, F10; then the bytes of Tallyx.dat.
source "$E2E_LIB"
need tmux faketime

# put FILE OFFSET TEXT: TEXT (printf escapes allowed) written over FILE's bytes at OFFSET.
# fill FILE OFFSET COUNT BYTE: COUNT copies of BYTE (octal escape) from OFFSET.
fill() { head -c "$3" /dev/zero | tr '\0' "$4" | dd of="$1" bs=1 seek="$2" conv=notrunc status=none; }

# A record with every byte 1 (counters, names and the reserved bytes alike), set periods.
head -c 3057 /dev/zero | tr '\0' '\001' > Tallyx.dat
put Tallyx.dat 0 '03-12-1994'
put Tallyx.dat 362 '04-13-1995'
put Tallyx.dat 1457 '05-14-1996'
put Tallyx.dat 2822 '06-15-1997'
put Tallyx.dat 94 'RESERVED'
cp Tallyx.dat expected.dat

# The clock stands still at this moment while the program runs; its pauses run in real time.
# The pane lives on after the program, so that its last screen stays as it left it.
tmux_start sh -c 'FAKETIME_DONT_FAKE_MONOTONIC=1 faketime "2026-12-22 21:05:00" "$0"; echo $? > status; sleep 600' "$TLYX_SET"
keys() { tmux_cmd send-keys -t e2e "$@"; }
bytes() { tmux_cmd send-keys -t e2e -H "$@"; }  # the bytes a given terminal sends
wait_for() { tmux_wait_for "$1" 10 || fail "the screen never showed [$1]"; }

wait_for "Setup Utility Main Menu"
keys -l 'My Board'; keys Enter
keys -l 'Ada'; keys Down             # Down as tmux sends it
keys -l 'Lovelace'
bytes 1b 5b 31 32 7e                 # F2 as rxvt sends it
wait_for "Bulletin Setup Utility"
keys -l '40'; keys Enter             # too high: the field is edited again
keys -l '5'; keys Enter
keys -l 'News'
bytes 1b 4f 41                       # Up in application cursor mode: back to the highest number
bytes 1b 4f 41                       # and on to bulletin 39, which keeps its name
bytes 1b 5b 31 34 7e                 # F4 as rxvt sends it
wait_for "Menu Hooks (Valid For Wildcat! 3.xx Only)"
keys -l 'Game'
bytes 1b 5b 5b 41                    # F1 as the Linux console sends it
wait_for "Setup Utility Main Menu"
main_screen=$(tmux_capture -e)
keys Escape                          # a lone ESC, the Escape key after a tenth of a second
wait_for "Tallyx Reset Menu"
for _ in $(seq 10); do keys Down; done
keys -l 'y'                          # question 3: the doors
sleep 0.3
menu=$(tmux_capture -e)
keys F10
wait_for "Thank You For Using Tallyx"
for _ in $(seq 100); do [ -s status ] && break; sleep 0.1; done
check_eq "exit status" 0 "$(cat status 2>/dev/null)"
thanks=$(tmux_capture)

# The screens as the terminal showed them, colours included.
grep -qF $'\e[97mMy Board' <<<"$main_screen" || fail "the focused board name is not bright white"
grep -qF $'\e[93mAda' <<<"$main_screen" || fail "the first name is not shown in yellow"
grep -qF $'\e[93mLovelace' <<<"$main_screen" || fail "the last name is not shown in yellow"
grep -qF $'\e[97m\e[41m Use Up/Down Cursors To Change Fields  F1=Return To Main Menu  F10=Save/Quit  ' <<<"$menu" \
  || fail "the reset menu's key line is not bright white on red"
grep -qF $'Reset Doors Useage Counter ONLY:\e[95mY' <<<"$menu" || fail "question 3 does not show Y in light magenta"
check_eq "thanks row" "                          Thank You For Using Tallyx" "$(sed -n 12p <<<"$thanks")"

# Exactly the edits, the reset and the door period's new stamp; every other byte as it was.
put expected.dat 54 'My Board                                '
put expected.dat 19 'Ada            '
put expected.dat 34 'Lovelace            '
put expected.dat 17 '\005\000'
put expected.dat 537 'News                   '
put expected.dat 2873 'Game                   '
fill expected.dat 1472 200 '\000'
put expected.dat 1457 '12-22-2026'
put expected.dat 1467 '21:05'
check_eq "size of Tallyx.dat" 3057 "$(stat -c %s Tallyx.dat)"
if ! cmp expected.dat Tallyx.dat; then
  fail "Tallyx.dat differs from the expected record"
  cmp -l expected.dat Tallyx.dat | head -20 >&2
fi

finish
