# A sysop's first run on years of log: TALLYX --no-pause in a real terminal leaves the log,
# Tallyx.dat and the final screen that the paced run leaves, without its pauses.
source "$E2E_LIB"
need tmux faketime

mkdir paced unpaced
for dir in paced unpaced; do cp "$SAMPLE_DIR/ACTIVITY.LOG" "$SAMPLE_DIR/Tallyx.dat" "$dir/"; done

# The paced run under a clock 20 times fast, the unpaced one under a clock that stands still
# but for the program's own steps: its start and finish are the same moment of that clock.
cd paced
tmux_run "faketime -f '@2026-12-22 21:05:00 x20' '$TALLYX' ACTIVITY.LOG"
check_eq "exit status of the paced run" 0 "$(tmux_wait_status 120)"
tmux_capture -e > ../paced.screen
tmux_cmd kill-server
cd ../unpaced
started=$(date +%s%N)
tmux_run "faketime -f '2026-12-22 21:05:00' '$TALLYX' --no-pause ACTIVITY.LOG"
check_eq "exit status of the unpaced run" 0 "$(tmux_wait_status 120)"
took_ms=$(( ($(date +%s%N) - started) / 1000000 ))
tmux_capture -e > ../unpaced.screen
cd ..

# The sample's 157 lines and the separator take 18 + 158 x 2 ticks paced: 18.3 s, or about
# one at 20 times. Without pauses the run is over long before that.
[ "$took_ms" -lt 3000 ] || fail "the unpaced run took $took_ms ms"
check_eq "the same record" "$(od -c paced/Tallyx.dat)" "$(od -c unpaced/Tallyx.dat)"
check_eq "the same log, the finish marker included" "$(od -c paced/ACTIVITY.LOG)" "$(od -c unpaced/ACTIVITY.LOG)"
# The screens agree cell for cell and colour for colour, but for the clock of row 1.
check_eq "the same final screen below row 1" "$(sed 1d paced.screen)" "$(sed 1d unpaced.screen)"
grep -qE '^Tallyx {37}Start: 21:05:0[0-9]  Current: 21:05:0[0-9]$' <(sed -n 1p unpaced.screen | sed 's/\x1b\[[0-9;]*m//g') \
  || fail "row 1 of the unpaced run: $(sed -n 1p unpaced.screen | cat -v)"
check_eq "row 2: every line read, to the end" "Log-On Profiles   Processing Line:   158   Completion%: 100.00" \
  "$(sed -n 2p unpaced.screen | sed 's/\x1b\[[0-9;]*m//g; s/ *$//')"
check_eq "the last line counted is the separator" "$(printf '=%.0s' $(seq 73))" \
  "$(sed -n 3p unpaced.screen | sed 's/\x1b\[[0-9;]*m//g; s/ *$//')"

finish
