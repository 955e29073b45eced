#!/usr/bin/env bash
# A sysop's session with TLYX-SET.EXE in wine's console, driven by keys through tmux: names
# typed on three screens, a highest bulletin above 39 refused, the door counters reset, F10.
# The same keys to the Linux TLYX-SET at the same minute: the main screens read the same and
# Tallyx.dat holds the same bytes.
source "$E2E_LIB"
source "$E2E_DIR/../windows/windows_lib.sh"
need_wine

# A record with every byte 1 (counters, names and the reserved bytes alike), set periods.
head -c 3057 /dev/zero | tr '\0' '\001' > start.dat
put start.dat 0 '03-12-1994'
put start.dat 362 '04-13-1995'
put start.dat 1457 '05-14-1996'
put start.dat 2822 '06-15-1997'

keys() { tmux_cmd send-keys -t e2e "$@"; }
screen_shows() { tmux_wait_for "$1" 30 || { fail "$who: the screen never showed [$1]"; tmux_capture >&2; return 1; }; }

# session who directory command: runs the program in a fresh terminal in `directory` and
# types the session; the main screen as it was shown last is left in $directory/main.txt.
session() {
  who=$1
  tmux_cmd kill-server 2> /dev/null || true
  while tmux_cmd list-sessions > /dev/null 2>&1; do sleep 0.1; done  # the old terminal gone
  tmux_run "cd '$2' && $3"
  screen_shows "Setup Utility Main Menu" || return 0
  keys -l 'My Board'; keys Enter
  keys -l 'Ada'; keys Down
  keys -l 'Lovelace'; keys F2
  screen_shows "Bulletin Setup Utility" || return 0
  keys -l '40'; keys Enter              # too high: the beep, the same field again
  keys -l '5'; keys Enter
  keys -l 'News'
  keys Up; keys Up                      # back to the highest number, on to bulletin 39
  keys F4
  screen_shows "Menu Hooks (Valid For Wildcat! 3.xx Only)" || return 0
  keys -l 'Game'; keys F1
  screen_shows "Setup Utility Main Menu" || return 0
  sleep 0.5
  tmux_capture > "$2/main.txt"
  keys Escape
  screen_shows "Tallyx Reset Menu" || return 0
  for _ in $(seq 10); do keys Down; done
  keys -l 'y'                           # question 3: the doors
  sleep 0.5
  keys F10
  screen_shows "Thank You For Using Tallyx" || return 0
  check_eq "$who exit status" 0 "$(tmux_wait_status 20)"
}

for arch in "${windows_architectures[@]}"; do
  rm -rf linux windows && mkdir linux windows
  typed=""
  for _ in 1 2 3; do
    cp start.dat windows/Tallyx.dat
    if in_one_minute 45 session "$arch TLYX-SET.EXE" "$scratch/windows" "wine '$(windows_bin "$arch")/TLYX-SET.EXE'"; then
      typed=yes; break
    fi
  done
  [ -n "$typed" ] || { fail "$arch TLYX-SET.EXE: no session within one minute"; continue; }
  cp start.dat linux/Tallyx.dat
  session "Linux TLYX-SET" "$scratch/linux" "FAKETIME_DONT_FAKE_MONOTONIC=1 faketime '$run_minute:00' '$TLYX_SET'"

  compare_files "$arch main screen" linux/main.txt windows/main.txt
  compare_files "$arch Tallyx.dat" linux/Tallyx.dat windows/Tallyx.dat
  # What the keys stored, worked out from the record's layout: the board's name in 40
  # blanks-filled bytes at 54, the highest bulletin 5 as a small integer at 17, the door
  # period stamped with the session's minute at 1457 and 1467.
  check_eq "$arch board name" "My Board                                " "$(dd if=windows/Tallyx.dat bs=1 skip=54 count=40 status=none)"
  check_eq "$arch highest bulletin" "05 00" "$(od -An -tx1 -j17 -N2 windows/Tallyx.dat | xargs)"
  check_eq "$arch door period date" "$(date -d "$run_minute" +%m-%d-%Y)" "$(dd if=windows/Tallyx.dat bs=1 skip=1457 count=10 status=none)"
  check_eq "$arch door period time" "$(date -d "$run_minute" +%H:%M)" "$(dd if=windows/Tallyx.dat bs=1 skip=1467 count=5 status=none)"
done
finish
