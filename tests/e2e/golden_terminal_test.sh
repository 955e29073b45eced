#!/usr/bin/env bash
# The screens of the golden files as a real terminal shows them: TLYX-SET's five screens in
# tmux over a record holding the names the golden screens show, and the help screens of
# TALLYX and TLYX-RPT. The glyphs of every row must be the golden file's.
source "$E2E_LIB"
golden_dir="$E2E_DIR/../golden"
for tool in tmux faketime; do
  command -v "$tool" > /dev/null || { echo "SKIPPED: $tool is not installed"; exit 77; }
done

# The golden file's glyph rows, and the pane's rows, without trailing blanks.
golden_glyphs() { sed -n '2,26p' "$golden_dir/$1" | sed 's/ *$//'; }
pane_glyphs() { tmux_capture | sed 's/ *$//'; }
check_screen() {  # check_screen GOLDEN-FILE
  local want got
  want=$(golden_glyphs "$1")
  got=$(pane_glyphs)
  if [ "$want" != "$got" ]; then
    fail "the terminal does not show $1:"
    diff <(echo "$want") <(echo "$got") >&2
  fi
}

# put FILE OFFSET TEXT: TEXT (printf escapes allowed) written over FILE's bytes at OFFSET.
name() { printf '%-23s' "$1"; }  # a name field's 23 bytes

head -c 3057 /dev/zero > Tallyx.dat
put Tallyx.dat 0 '03-12-199410:11'
put Tallyx.dat 362 '04-13-199512:13'
put Tallyx.dat 1457 '05-14-199614:15'
put Tallyx.dat 2822 '06-15-199716:17'
put Tallyx.dat 15 '\025\000\007\000'  # highest door 21, highest bulletin 7
put Tallyx.dat 19 "$(printf '%-15s%-20s%-40s' Ada Lovelace 'The Tallyx Test Board')"
for n in $(seq 40); do put Tallyx.dat $((537 + 23 * (n - 1))) "$(name "$(printf 'B%02d' "$n")")"; done
for n in $(seq 50); do put Tallyx.dat $((1672 + 23 * (n - 1))) "$(name "$(printf 'D%02d' "$n")")"; done
hooks=("Main one" "Main two" "Message one" "Message two" "File one" "File two" "Sysop one" "Sysop two")
for n in $(seq 0 7); do put Tallyx.dat $((2873 + 23 * n)) "$(name "${hooks[$n]}")"; done

tmux_start sh -c 'FAKETIME_DONT_FAKE_MONOTONIC=1 faketime "2026-12-22 21:05:00" "$0"; sleep 600' "$TLYX_SET"
keys() { tmux_cmd send-keys -t e2e "$@"; }
wait_for() { tmux_wait_for "$1" 10 || fail "the screen never showed [$1]"; }
settle() { sleep 0.3; }

wait_for "Setup Utility Main Menu"; settle
check_screen setup_main.txt
keys F2; wait_for "Bulletin Setup Utility"; settle
check_screen setup_bulletins.txt
keys F3; wait_for "Door Setup Utility"; settle
check_screen setup_doors.txt
keys F4; wait_for "Menu Hooks (Valid For Wildcat! 3.xx Only)"; settle
check_screen setup_hooks.txt
keys Escape; wait_for "Tallyx Reset Menu"; settle
check_screen setup_reset.txt
tmux_cmd kill-server 2> /dev/null

tmux_run "'$TALLYX'"
check_eq "TALLYX without a log" 1 "$(tmux_wait_status 10)"
check_screen reporter_help.txt
tmux_cmd kill-server 2> /dev/null

tmux_run "'$TLYX_RPT' C/BULL3.SCR"
check_eq "TLYX-RPT with a bad switch" 1 "$(tmux_wait_status 10)"
check_screen creator_help.txt

finish
