#!/usr/bin/env bash
# The programs in a real terminal as a sysop meets it: keys typed while TALLYX works, a
# terminal too small or resized, TERM=dumb, a stop and go on, another program writing over the
# screen, and where the prompt lands when a program ends.
source "$E2E_LIB"
need tmux faketime script perl

for n in $(seq 25); do
  printf '12:%02d CALLER %d (AKRON, OH) LOGGED ON AT 2400 BAUD  FRI, 12-16-94\r\n' "$n" "$n"
done > original.log
separator=$(printf '=%.0s' $(seq 73))
# A new installation's record is there (empty): nothing is said of it below the screens.
fresh() { rm -rf run && mkdir run && cd run && cp ../original.log ACTIVITY.LOG && : > Tallyx.dat; }
marked() {  # marked WHAT: the run finished and marked the log
  check_eq "$1: the log marked" "+++++ Tallyx Finish Event Date: 12-22-2026 Time: 21:05" \
    "$(tail -n 2 ACTIVITY.LOG | head -n 1 | tr -d '\r')"
}
keys() { tmux_cmd send-keys -t e2e "$@"; }
# What the pane shows, row by row, without the colours.
screen_text() { tmux_capture; }

# --- Keys typed while TALLYX draws are neither shown nor left for the shell -------------------
fresh
# The pane's shell reads what is left in the terminal once TALLYX has ended, as an
# interactive shell would read its next command.
tmux_start bash -c 'faketime -f "@2026-12-22 21:05:00" "$0" ACTIVITY.LOG 2> errors.out; echo $? > status
  IFS= read -r -t 2 line; printf "%s" "$line" > leftover; exec sleep 600' "$TALLYX"
tmux_wait_for "Log-On Profiles" 20 || fail "typed keys: the progress screen never showed"
keys -l 'echo typed'; keys Enter
for _ in $(seq 100); do [ -e leftover ] && break; sleep 0.1; done
check_eq "typed keys: exit status" 0 "$(cat status)"
check_eq "typed keys: nothing left for the shell" "" "$(cat leftover 2>/dev/null)"
screen_text | grep -F "echo typed" > /dev/null && fail "typed keys: echoed onto the screen"
marked "typed keys"
tmux_stop; cd ..

# --- A terminal smaller than 80 x 25 ---------------------------------------------------------
for size in "80 24" "40 10"; do
  fresh
  tmux_start_sized ${size% *} ${size#* } sh -c 'faketime -f "@2026-12-22 21:05:00 x20" "$0" ACTIVITY.LOG 2> errors.out; echo $? > status; exec sleep 600' "$TALLYX"
  for _ in $(seq 300); do [ -s status ] && break; sleep 0.1; done
  check_eq "TALLYX at $size: exit status" 0 "$(cat status)"
  check_eq "TALLYX at $size: said once" "TALLYX: the terminal must be at least 80 x 25" "$(cat errors.out)"
  marked "TALLYX at $size"
  tmux_stop

  rm -f status errors.out
  tmux_start_sized ${size% *} ${size#* } sh -c 'faketime -f "@2026-12-22 21:06:00" "$0" B/BULL3.TXT 2> errors.out; echo $? > status; exec sleep 600' "$TLYX_RPT"
  for _ in $(seq 300); do [ -s status ] && break; sleep 0.1; done
  check_eq "TLYX-RPT at $size: exit status" 0 "$(cat status)"
  check_eq "TLYX-RPT at $size: said once" "TLYX-RPT: the terminal must be at least 80 x 25" "$(cat errors.out)"
  grep -qF "Users Baud Rate Report" BULL3.TXT || fail "TLYX-RPT at $size: no bulletin"
  tmux_stop

  rm -f Tallyx.dat status errors.out
  tmux_start_sized ${size% *} ${size#* } sh -c '"$0" 2> errors.out; echo $? > status; exec sleep 600' "$TLYX_SET"
  for _ in $(seq 100); do [ -s status ] && break; sleep 0.1; done
  check_eq "TLYX-SET at $size: refused" 3 "$(cat status)"
  check_eq "TLYX-SET at $size: the reason" "TLYX-SET: the terminal must be at least 80 x 25" "$(cat errors.out)"
  [ -e Tallyx.dat ] && fail "TLYX-SET at $size: Tallyx.dat was created"
  tmux_stop; cd ..
done

# Grown to 80 x 25 while TALLYX runs: from then on the screen is drawn, whole.
fresh
tmux_start_sized 60 20 sh -c 'faketime -f "@2026-12-22 21:05:00" "$0" ACTIVITY.LOG 2> errors.out; echo $? > status; exec sleep 600' "$TALLYX"
sleep 1.5
tmux_cmd resize-window -t e2e -x 80 -y 25
for _ in $(seq 300); do [ -s status ] && break; sleep 0.1; done
check_eq "grown terminal: exit status" 0 "$(cat status)"
check_eq "grown terminal: nothing said" "" "$(cat errors.out)"
# The start time follows the first pass and its one-second pause.
screen_text | sed -n 1p | cut -c1-68 | grep -E '^Tallyx {37}Start: 21:05:0[01]  Current:$' > /dev/null ||
  fail "grown terminal: row 1: $(screen_text | sed -n 1p)"
# 25 lines and the separator, no marker before them.
check_eq "grown terminal: row 2" "Log-On Profiles   Processing Line:    26   Completion%: 100.00" "$(screen_text | sed -n 2p)"
check_eq "grown terminal: row 4" " Local 300bps 1200bps 2400bps 4800bps 9600bps 14.4bps 19.2bps 38.4pbs   Total" \
  "$(screen_text | sed -n 4p)"
# The separator, processed last, filled the event group: bulletins and doors 5 to 23 read 0.
check_eq "grown terminal: row 24" "5:    0 11:    0 17:    0 23:    0  5:    0 11:    0 17:    0 23:    0" \
  "$(screen_text | sed -n 24p)"
tmux_stop; cd ..

# --- TERM=dumb: no escape sequence at all, the last screen as text ---------------------------
fresh
PTY_CLOCK="@2026-12-22 21:05:00 x20" on_pty sent.bin env TERM=dumb "$TALLYX" ACTIVITY.LOG
check_eq "TERM=dumb: exit status" 0 "$(cat pty.status)"
check_eq "TERM=dumb: escape bytes sent" 0 "$(tr -cd '\033' < sent.bin | wc -c)"
grep -qF "Log-On Profiles   Processing Line:    26   Completion%: 100.00" sent.bin ||
  fail "TERM=dumb: the last screen is not there as text"
marked "TERM=dumb"
cd ..

# --- TLYX-SET stopped and continued ----------------------------------------------------------
# From an interactive shell with job control, as the sysop runs it; `fg` brings it back.
mkdir setup && cd setup
: > Tallyx.dat
printf 'PS1="$ "\n' > shellrc
shell_prompt_at() {  # the place of the shell's prompt "$ " the program left; WHAT ROW
  sleep 0.5
  check_eq "$1: the prompt's place (column,row from 0)" "2,$(($2 - 1))" "$(tmux_cursor)"
  tmux_row "$2" | grep -E $'^(\e\\[(39|49)m)*\\$ ($|\e)' > /dev/null ||
    fail "$1: the prompt is not in the terminal's own colours: $(tmux_row "$2" | cat -v)"
}
tmux_start bash --rcfile shellrc --noediting -i
sleep 0.3
keys -l "stty -g > stty.before; sh -c 'echo \$\$ > pid; exec \"\$0\"' '$TLYX_SET'"
keys Enter
tmux_wait_for "Setup Utility Main Menu" 10 || fail "stop: the main screen never showed"
sleep 0.3
pane=$(tmux_tty)
shown=$(screen_text)
raw=$(stty -g < "$pane")
kill -TSTP "$(cat pid)"
sleep 0.5
check_eq "stopped: the program stopped" T "$(awk '{print $3}' "/proc/$(cat pid)/stat")"
check_eq "stopped: the terminal as it was found" "$(cat stty.before)" "$(stty -g < "$pane")"
# The cursor below the screen, where the shell tells of the stop.
tmux_capture | sed -n 23p | grep -F "Stopped" > /dev/null || fail "stopped: the shell's notice is not below the screen"
keys -l "fg"; keys Enter
sleep 0.8
check_eq "continued: the terminal raw again" "$raw" "$(stty -g < "$pane")"
check_eq "continued: the whole screen drawn afresh" "$shown" "$(screen_text)"

# --- Another program writes over the screen: a switch of screens and Ctrl-L repaint it -------
for key in F1 C-l; do
  printf '\033[5;10HBROADCAST: the board goes down in 5 minutes' > "$pane"
  tmux_wait_for "BROADCAST" 5 || fail "$key: the broadcast never showed"
  keys "$key"
  sleep 0.5
  check_eq "$key on the main screen draws it whole" "$shown" "$(screen_text)"
done

# --- Leaving: the colours reset, the prompt below the lowest row drawn -----------------------
# The main screen and the reset menu reach down to row 22; the thanks are on row 12.
keys Escape
tmux_wait_for "Tallyx Reset Menu" 10 || fail "the reset menu never showed"
keys F10
tmux_wait_for "Thank You For Using Tallyx" 10 || fail "F10: no thanks"
shell_prompt_at F10 23
keys -l 'echo $? > status'; keys Enter
for _ in $(seq 50); do [ -s status ] && break; sleep 0.1; done
check_eq "F10: exit status" 0 "$(cat status)"
tmux_stop

# Ctrl-C: the shell that started it writes "after" at once (an interactive one would first
# write a line end of its own).
rm -f status
tmux_start sh -c 'trap : INT; "$0"; echo $? > status; printf after; exec sleep 600' "$TLYX_SET"
tmux_wait_for "Setup Utility Main Menu" 10 || fail "Ctrl-C: the main screen never showed"
keys Down
sleep 0.3
keys C-c
for _ in $(seq 100); do [ -s status ] && break; sleep 0.1; done
sleep 0.3
check_eq "Ctrl-C: exit status" 130 "$(cat status)"
check_eq "Ctrl-C: the cursor's place (column,row from 0)" "5,22" "$(tmux_cursor)"
tmux_row 23 | grep -E $'^(\e\\[(39|49)m)*after($|\e| )' > /dev/null ||
  fail "Ctrl-C: not left in the terminal's own colours: $(tmux_row 23 | cat -v)"
tmux_stop
cd ..

finish
