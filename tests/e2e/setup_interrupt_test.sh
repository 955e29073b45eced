#!/usr/bin/env bash
# TLYX-SET ended any way but F10 leaves Tallyx.dat byte for byte as it was and the terminal
# as it was found: interrupted in a real terminal by a signal, or its piped keys running out.
source "$E2E_LIB"
need tmux


head -c 3057 /dev/zero | tr '\0' '\007' > original.dat
put original.dat 0 '03-12-1994'
put original.dat 362 '04-13-1995'
put original.dat 1457 '05-14-1996'
put original.dat 2822 '06-15-1997'

keys() { tmux_cmd send-keys -t e2e "$@"; }

# One session a signal: edits made and a reset answered, then the signal. The pane's shell
# records the terminal settings before and after, the program's process id, and how it ended.
cat > run.sh <<'SCRIPT'
ulimit -c 0
trap : INT  # a Ctrl-C typed in the pane is for the program; this shell goes on to record it
stty -g > stty.before
sh -c 'echo $$ > pid; exec "$0"' "$1"
echo $? > status
stty -g > stty.after
sleep 600
SCRIPT
for signal in INT TERM HUP SEGV; do
  rm -f Tallyx.dat stty.before stty.after status pid
  cp original.dat Tallyx.dat
  tmux_start sh run.sh "$TLYX_SET"
  tmux_wait_for "Setup Utility Main Menu" 10 || fail "$signal: the main screen never showed"
  keys -l 'Changed board'; keys F4
  tmux_wait_for "Menu Hooks" 10 || fail "$signal: the hook screen never showed"
  keys -l 'Changed hook'; keys Escape
  tmux_wait_for "Tallyx Reset Menu" 10 || fail "$signal: the reset menu never showed"
  keys Up; keys -l y
  sleep 0.3
  kill -"$signal" "$(cat pid)"
  for _ in $(seq 100); do [ -s stty.after ] && break; sleep 0.1; done
  check_eq "$signal: exit status" "$((128 + $(kill -l "$signal")))" "$(cat status 2>/dev/null)"
  check_eq "$signal: terminal settings" "$(cat stty.before 2>/dev/null)" "$(cat stty.after 2>/dev/null)"
  cmp -s original.dat Tallyx.dat || fail "$signal: Tallyx.dat was changed"
  tmux_cmd kill-server 2>/dev/null || true
done

# Ctrl-C typed at the keyboard is the sysop's way out without saving, as on the PC.
rm -f Tallyx.dat stty.before stty.after status pid
cp original.dat Tallyx.dat
tmux_start sh run.sh "$TLYX_SET"
tmux_wait_for "Setup Utility Main Menu" 10 || fail "Ctrl-C: the main screen never showed"
keys -l 'Changed board'; keys Escape
tmux_wait_for "Tallyx Reset Menu" 10 || fail "Ctrl-C: the reset menu never showed"
keys C-c
for _ in $(seq 100); do [ -s stty.after ] && break; sleep 0.1; done
check_eq "Ctrl-C: exit status" 130 "$(cat status 2>/dev/null)"
check_eq "Ctrl-C: terminal settings" "$(cat stty.before 2>/dev/null)" "$(cat stty.after 2>/dev/null)"
cmp -s original.dat Tallyx.dat || fail "Ctrl-C: Tallyx.dat was changed"
tmux_cmd kill-server 2>/dev/null || true

# Keys from a pipe: the same decoding, and the end of the input ends the program unsaved.
cp original.dat Tallyx.dat
status=0
printf 'Piped board\r\033' | "$TLYX_SET" > screen.out 2>&1 || status=$?
check_eq "end of piped keys: exit status" 129 "$status"
cmp -s original.dat Tallyx.dat || fail "end of piped keys: Tallyx.dat was changed"

# A missing file is created empty and stays so.
rm -f Tallyx.dat
status=0
printf 'Name\r' | "$TLYX_SET" > /dev/null 2>&1 || status=$?
check_eq "missing file: exit status" 129 "$status"
check_eq "missing file: size" 0 "$(stat -c %s Tallyx.dat)"

# The piped keys can save too: Escape followed at once by F10 is still the two keys.
cp original.dat Tallyx.dat
status=0
printf 'Piped board\r\033\033[21~' | "$TLYX_SET" > screen.out 2>&1 || status=$?
check_eq "piped save: exit status" 0 "$status"
check_eq "piped save: board name" "Piped board                             " "$(dd if=Tallyx.dat bs=1 skip=54 count=40 status=none)"
grep -qF 'Thank You For Using Tallyx' screen.out || fail "piped save: no thanks"

finish
