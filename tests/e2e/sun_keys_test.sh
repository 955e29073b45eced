#!/usr/bin/env bash
# TLYX-SET in a real xterm in its Sun function-key mode (xterm -kt sun), keys pressed through
# the X server as the sysop presses them: F1 to F4, Escape and F10 work there as everywhere.
source "$E2E_LIB"
need Xvfb xterm xdotool

display=":$(( 90 + $$ % 100 ))"
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp > xvfb.log 2>&1 &
xvfb=$!
xterm_pid=""
stop_x() {
  [ -n "$xterm_pid" ] && kill "$xterm_pid" 2> /dev/null
  kill "$xvfb" 2> /dev/null
  wait 2> /dev/null
}
trap 'stop_x; cleanup' EXIT
export DISPLAY=$display
for _ in $(seq 50); do xdotool getmouselocation > /dev/null 2>&1 && break; sleep 0.1; done

rm -f Tallyx.dat status
xterm -kt sun -geometry 80x25 -e sh -c '"$0"; echo $? > status' "$TLYX_SET" > xterm.log 2>&1 &
xterm_pid=$!
window=""
for _ in $(seq 100); do
  window=$(xdotool search --onlyvisible --class xterm 2> /dev/null | head -n 1)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { fail "xterm did not start: $(cat xterm.log)"; finish; }
xdotool windowfocus --sync "$window"
sleep 2  # the title screen's second, then the main screen

press() { xdotool key --delay 50 "$@"; sleep 0.4; }
write() { xdotool type --delay 50 "$1"; sleep 0.3; }
write "Sun Board"
press F2          # the bulletin screen, its highest-number field first
write "7"
press F3          # the door screen
write "5"
press F4          # the menu-hook screen, hook 1 first
write "Sun Hook"
press F1          # the main screen again, the board's name kept
press Escape      # the reset menu
press F10         # save and quit
for _ in $(seq 50); do [ -s status ] && break; sleep 0.1; done

check_eq "exit status" 0 "$(cat status 2> /dev/null)"
"$RECORD_DUMP" > record.txt 2> /dev/null
check_eq "the board's name" "BbsName \"Sun Board$(printf '%31s')\"" "$(grep '^BbsName ' record.txt)"
check_eq "the highest bulletin, by F2" "HighestBulletin 7" "$(grep '^HighestBulletin ' record.txt)"
check_eq "the highest door, by F3" "HighestDoor 5" "$(grep '^HighestDoor ' record.txt)"
check_eq "menu hook 1, by F4" "HookNames[1] \"Sun Hook$(printf '%15s')\"" "$(grep '^HookNames\[1\] ' record.txt)"

finish
