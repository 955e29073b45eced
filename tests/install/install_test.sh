# `cmake --install` into a fresh prefix, then the installed tree as a sysop uses it: the
# manual pages through man, the nightly event script on the sample log with the installed
# programs, and the setup utility in a real terminal.
source "$E2E_LIB"
need man groff faketime tmux

prefix="$scratch/prefix"
cmake --install "$BUILD_DIR" --prefix "$prefix" > install.out 2>&1 || { cat install.out >&2; fail "cmake --install failed"; finish; }

programs=(TALLYX TLYX-RPT TLYX-SET)
for program in "${programs[@]}"; do
  [ -x "$prefix/bin/$program" ] || fail "bin/$program is not installed"
  [ -f "$prefix/share/man/man1/$program.1.gz" ] || fail "share/man/man1/$program.1.gz is not installed"
done
[ -x "$prefix/bin/tallyx-nightly" ] || fail "the nightly event is not installed in bin"
check_eq "nothing else is installed" \
  "bin/TALLYX bin/TLYX-RPT bin/TLYX-SET bin/tallyx-nightly lib/systemd/system/tallyx-nightly@.path lib/systemd/system/tallyx-nightly@.service lib/systemd/system/tallyx-nightly@.timer share/doc/tallyx/changelog.gz share/doc/tallyx/copyright share/doc/tallyx/examples/tallyx-board.conf share/man/man1/TALLYX.1.gz share/man/man1/TLYX-RPT.1.gz share/man/man1/TLYX-SET.1.gz share/man/man1/tallyx-nightly.1.gz share/tallyx/dosbox/TLYX-EVT.BAT share/tallyx/dosbox/TLYXWAIT.ASM share/tallyx/dosbox/TLYXWAIT.COM" \
  "$(cd "$prefix" && find . -type f | sed 's|^\./||' | LC_ALL=C sort | tr '\n' ' ' | sed 's/ $//')"

# The manual pages: found by man under the prefix, formatted without a warning.
export MANPATH="$prefix/share/man"
for program in "${programs[@]}" tallyx-nightly; do
  page="$prefix/share/man/man1/$program.1.gz"
  check_eq "man finds the page of $program" "$page" "$(man -w "$program" 2>&1)"
  check_eq "the installed page of $program is the built one" "$(cat "$BUILD_DIR/man/$program.1")" "$(zcat "$page")"
  check_eq "the built page of $program is the source's but for the log texts" \
    "$(grep -v '^\.\\" @LOG TEXTS@$' "$SOURCE_DIR/man/$program.1")" \
    "$(sed '/^\.SH LOG TEXTS$/,/^\.SH EXIT STATUS$/{/^\.SH EXIT STATUS$/!d}' "$BUILD_DIR/man/$program.1")"
  check_eq "groff's warnings on the page of $program" "" "$(zcat "$page" | groff -ww -man -z 2>&1)"
  MANWIDTH=80 man --warnings -l "$page" > "$program.txt" 2> "$program.warnings"
  check_eq "man's warnings on the page of $program" "" "$(cat "$program.warnings")"
  grep -q "^NAME" "$program.txt" || fail "the page of $program has no NAME section"
  grep -qE "^ +$program +- " "$program.txt" || fail "the page of $program does not name it"
  [ "$program" = tallyx-nightly ] && continue
  for section in SYNOPSIS DESCRIPTION FILES "EXIT STATUS" TERMINAL EXAMPLES "SEE ALSO"; do
    grep -q "^$section" "$program.txt" || fail "the page of $program has no $section section"
  done
  grep -q "Tallyx.dat" "$program.txt" || fail "the page of $program does not name Tallyx.dat"
done
grep -q "^LOG TEXTS" TALLYX.txt || fail "the page of TALLYX has no LOG TEXTS section"
grep -qF "“BULLETIN #40 READ”" TALLYX.txt || fail "the LOG TEXTS of TALLYX do not reach bulletin 40"

# The nightly event as cron runs it: the installed script by the path of the crontab line,
# with cron's short PATH, which holds neither the prefix nor the programs; it finds them
# beside itself. What a run has to say goes to the system log: a logger that notes it here.
mkdir -p board/bulletin stats tools
cp "$SAMPLE_DIR/ACTIVITY.LOG" board/
: > stats/Tallyx.dat  # a new installation's record, which is there: nothing to say of it
# (--socket-errors=on: a logger that finds no system log fails instead of dropping the text.)
printf '#!/bin/sh\n[ "$*" = "--socket-errors=on -t tallyx-nightly" ] || exit 9\ncat >> "%s/logged.txt"\n' "$scratch" > tools/logger
chmod +x tools/logger
cron_path="$scratch/tools:/usr/bin:/bin"
TALLYX_DIR="$scratch/stats" TALLYX_LOG="$scratch/board/ACTIVITY.LOG" \
  TALLYX_ANSI="$scratch/board/bulletin/BULL3.SCR" TALLYX_ASCII="$scratch/board/bulletin/BULL3.TXT" \
  PATH=$cron_path fixed_clock "2026-12-22 21:05:00" "$prefix/bin/tallyx-nightly" > nightly.out 2> nightly.err
check_eq "exit status of the nightly event" 0 $?
check_eq "the nightly event is silent" "" "$(cat nightly.out nightly.err)"
(cd stats && "$RECORD_DUMP") > record.txt
check_eq "the installed TALLYX counted the sample as worked out by hand" \
  "$(sort "$E2E_DIR/sample_counts.txt")" \
  "$(grep -v '"' record.txt | grep -v -E '^Highest' | awk '$2 != 0' | sort)"
grep -q "^+++++ Tallyx Finish Event Date: 12-22-2026 Time: 21:05" board/ACTIVITY.LOG || fail "no finish marker in the log"
for bulletin in BULL3.SCR BULL3.TXT; do
  [ -s "board/bulletin/$bulletin" ] || fail "the nightly event wrote no $bulletin"
done
grep -q $'\033\\[' board/bulletin/BULL3.SCR || fail "the ANSI bulletin has no colour sequences"
grep -q $'\033' board/bulletin/BULL3.TXT && fail "the ASCII bulletin has escape sequences"
check_eq "both bulletins carry the same text" \
  "$(LC_ALL=C sed 's/\x1b\[[0-9;]*[A-Za-z]//g' board/bulletin/BULL3.SCR | od -c)" "$(od -c < board/bulletin/BULL3.TXT)"

[ -e logged.txt ] && fail "a night that went well logged: $(cat logged.txt)"

# Log-ons at speeds no counter takes: a notice, no failure; it goes to the system log.
printf 'Ann Lee on at 28800 BAUD Tue, 21:15\r\n' >> board/ACTIVITY.LOG
TALLYX_DIR="$scratch/stats" TALLYX_LOG="$scratch/board/ACTIVITY.LOG" \
  TALLYX_ANSI="$scratch/board/bulletin/BULL3.SCR" TALLYX_ASCII="$scratch/board/bulletin/BULL3.TXT" \
  PATH=$cron_path "$prefix/bin/tallyx-nightly" > notice.out 2> notice.err
check_eq "exit status of a nightly event with a notice" 0 $?
check_eq "a nightly event with a notice prints nothing" "" "$(cat notice.out notice.err)"
check_eq "what went to the system log" \
  "TALLYX: 1 line named a speed that no row of the speed table counts (28800 BAUD): counted nowhere, not even in Total Calls" \
  "$(cat logged.txt 2>&1)"
export PATH="$prefix/bin:$PATH"

# A failing program stops the event with its status and says so.
TALLYX_DIR="$scratch/stats" TALLYX_LOG="$scratch/no/such/ACTIVITY.LOG" \
  "$prefix/bin/tallyx-nightly" > /dev/null 2> failed.err
check_eq "exit status of a nightly event whose log cannot be opened" 2 $?
check_eq "what it reports" \
  "TALLYX: cannot open $scratch/no/such/ACTIVITY.LOG: error 2 (No such file or directory)
tallyx-nightly: TALLYX ended with status 2" "$(cat failed.err)"

# The help screens of the installed programs, with the shared exit status.
"$prefix/bin/TALLYX" > /dev/null; check_eq "exit status of the installed TALLYX's help screen" 1 $?
"$prefix/bin/TLYX-RPT" > /dev/null; check_eq "exit status of the installed TLYX-RPT's help screen" 1 $?

# The installed setup utility in a real terminal: in, out through the reset menu, saved.
mkdir setup && cd setup
tmux_run "faketime -f '@1994-12-16 17:55:00' '$prefix/bin/TLYX-SET'"
tmux_wait_for "Setup Utility Main Menu" 30 || fail "the installed TLYX-SET shows no main screen"
tmux_cmd send-keys -t e2e Escape
tmux_wait_for "Tallyx Reset Menu" 10 || fail "Escape does not open the reset menu"
tmux_cmd send-keys -t e2e F10
check_eq "exit status of the installed TLYX-SET" 0 "$(tmux_wait_status 30)"
tmux_capture | grep -F "Thank You For Using Tallyx" > /dev/null || fail "no closing line"
check_eq "TLYX-SET saved the record" 3057 "$(stat -c %s Tallyx.dat)"
cd ..

finish
