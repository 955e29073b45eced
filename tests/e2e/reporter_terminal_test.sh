# The reporter in a real terminal: what the sysop sees when the run is over, with colours.
source "$E2E_LIB"
need tmux faketime

printf 'Ann Lee at 14400 BPS Fri, 11:59\r\nAnn Lee off normally\r\n\033]0;pwned\007\033[2J\r\n' > ACTIVITY.LOG
: > Tallyx.dat  # a new installation's record, which is there: nothing said below the screen
tmux_run "faketime -f '@2026-12-22 21:05:00 x20' '$TALLYX' ACTIVITY.LOG"
check_eq "exit status" 0 "$(tmux_wait_status 60)"

text=$(tmux_capture)
row() { printf '%s\n' "$text" | sed -n "${1}p"; }
# The start time follows the first pass and its one-second pause: a slow machine may be a
# second later.
row 1 | cut -c1-68 | grep -E '^Tallyx {37}Start: 21:05:0[01]  Current:$' > /dev/null || fail "row 1: $(row 1)"
row 1 | cut -c70- | grep -E '^21:05:[0-9]{2}$' > /dev/null || fail "row 1: no current time in column 70: $(row 1)"
check_eq "row 2" "Log-On Profiles   Processing Line:     4   Completion%: 100.00" "$(row 2)"
check_eq "row 3: the last line, the separator" "$(printf '=%.0s' $(seq 73))" "$(row 3)"
check_eq "row 5: the 14400 and total counters" \
  "     0      0       0       0       0       0       1       0       0       1" "$(row 5)"
check_eq "row 7: Friday" "Times Called    Quantity:      0       0       0       0       0       1       0" "$(row 7)"
check_eq "row 14: one normal log-off" \
  "Quantity:      1      0        0       0       0       0       0       0   MsH2" "$(row 14)"
check_eq "the log's escape sequences were shown, not obeyed" "" "$(tmux_cmd display-message -p -t e2e '#{pane_title}' | grep pwned)"

# Colours: labels green on black, counters yellow on red, the clock bright white.
esc=$(printf '\033')
tmux_row 5 | grep -F "${esc}[93m${esc}[41m      1" > /dev/null || fail "counter cells are not yellow on red: $(tmux_row 5 | cat -v)"
tmux_row 2 | grep -F "${esc}[32m   Completion%:" > /dev/null || fail "labels are not green on black: $(tmux_row 2 | cat -v)"
tmux_row 1 | grep -F "${esc}[97m21:05:0" > /dev/null || fail "the clock is not bright white: $(tmux_row 1 | cat -v)"
tmux_row 3 | grep -F "${esc}[93m${esc}[41m=====" > /dev/null || fail "the line row is not yellow on red: $(tmux_row 3 | cat -v)"

# The terminal is left usable: colours reset, the cursor on the row below the screen.
check_eq "cursor below the drawn screen" "0,24" "$(tmux_cmd display-message -p -t e2e '#{cursor_x},#{cursor_y}')"

finish
