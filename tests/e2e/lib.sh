# Shared by the end-to-end scripts: a scratch directory, checks, and a real terminal.
set -uo pipefail

scratch=$(mktemp -d "${TMPDIR:-/tmp}/tallyx-e2e-XXXXXX")
tmux_socket="tallyx-e2e-$$"
cleanup() {
  tmux -L "$tmux_socket" kill-server 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
cd "$scratch"

# faketime names its semaphore and shared memory after its process id; a run that was
# killed leaves them behind, and a later faketime that gets the same id then fails with
# "sem_open: File exists". Those of processes that are gone are removed first.
remove_stale_faketime_objects() {
  local object pid
  for object in /dev/shm/faketime_shm_* /dev/shm/sem.faketime_sem_*; do
    [ -e "$object" ] || continue
    pid=${object##*_}
    kill -0 "$pid" 2> /dev/null || rm -f "$object" 2> /dev/null
  done
}
remove_stale_faketime_objects

# Writes bytes (a printf %b text) into FILE at OFFSET, the rest of the file as it was: how
# the scripts lay out a record field by field.
put() {  # put FILE OFFSET TEXT
  printf '%b' "$3" | dd of="$1" bs=1 seek="$2" conv=notrunc status=none
}

# A record of zeros whose general period has begun (03-12-1994 08:00).
stamped_record() {  # stamped_record FILE
  head -c 3057 /dev/zero > "$1"
  put "$1" 0 '03-12-1994'
  put "$1" 10 '08:00'
}

# For the runs as another user: the programs copied where every user may run them
# (bin-TALLYX, bin-TLYX-RPT, bin-TLYX-SET), a record with its period stamped (original.dat)
# and a log of one log-on (original.log) to start each case from.
other_users_fixture() {
  chmod 755 "$scratch"
  local program variable
  for program in TALLYX TLYX-RPT TLYX-SET; do
    variable=${program//-/_}
    install -m 755 "${!variable}" "bin-$program"
  done
  stamped_record original.dat
  printf '18:12 TOM BAKER (AKRON, OH) LOGGED ON AT 2400 BAUD  FRI, 12-16-94\r\n' > original.log
}

# LeakSanitizer cannot work beside a tracer: a script that runs a sanitized build under
# strace turns its leak check off.
no_leak_check_under_strace() {
  export ASAN_OPTIONS="${ASAN_OPTIONS:-}${ASAN_OPTIONS:+:}detect_leaks=0"
}

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
check_eq() {  # check_eq what expected actual
  if [ "$2" != "$3" ]; then fail "$1: expected [$2], got [$3]"; fi
}
skip() { echo "SKIP: $*"; exit 77; }  # the tool a test needs is missing
finish() {
  if [ "$failures" -gt 0 ]; then echo "$failures check(s) failed" >&2; exit 1; fi
  echo "all checks passed"
}

# A script whose tool is missing ends as skipped, with its reason: CTest reports the status
# 77 as a skip. Checks that failed before still fail the script.
skip_status=77
skip() {  # skip reason
  if [ "$failures" -gt 0 ]; then fail "cannot go on: $1"; finish; fi
  echo "SKIP: $1"
  exit "$skip_status"
}
need() {  # need tool...: skips the script unless every tool is on the PATH
  local tool
  for tool in "$@"; do
    command -v "$tool" > /dev/null || skip "$tool is missing"
  done
}

# Runs a program under a fixed clock, pauses 20 times faster. Without faketime the script
# is skipped: its dates and times would be today's.
# usage: fixed_clock "2026-12-22 21:05:00" command...
fixed_clock() {
  local when=$1; shift
  need faketime
  faketime -f "@$when x20" "$@"
}

# A real terminal of 80 x 25 running a command; keys typed with tmux send-keys.
tmux_start() {  # tmux_start command...
  tmux_start_sized 80 25 "$@"
}
tmux_start_sized() {  # tmux_start_sized COLUMNS ROWS command...
  local columns=$1 rows=$2; shift 2
  need tmux
  # A server still shutting down from the last terminal would take the new session and die
  # under it ("server exited unexpectedly"): it is let go first.
  tmux_stop
  tmux -u -L "$tmux_socket" -f /dev/null new-session -d -x "$columns" -y "$rows" -s e2e "$@"
  tmux -L "$tmux_socket" set-option -t e2e remain-on-exit on >/dev/null
}
# Ends the terminal and waits until it is gone, so that the next one can start.
tmux_stop() {
  local socket_file="${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$tmux_socket"
  tmux -L "$tmux_socket" kill-server 2> /dev/null
  for _ in $(seq 50); do tmux -L "$tmux_socket" has-session 2> /dev/null || break; sleep 0.1; done
  # A server on its way out may still answer on its socket: the next one gets a socket of
  # its own.
  rm -f "$socket_file"
}
# The terminal device of the pane: what is written there shows as if another program (a
# broadcast message) had written it.
tmux_tty() { tmux -L "$tmux_socket" display-message -p -t e2e '#{pane_tty}'; }
# The cursor as "column,row", counted from 0.
tmux_cursor() { tmux -L "$tmux_socket" display-message -p -t e2e '#{cursor_x},#{cursor_y}'; }
tmux_cmd() { tmux -L "$tmux_socket" "$@"; }
tmux_capture() { tmux -L "$tmux_socket" capture-pane -p -t e2e "$@"; }
tmux_wait_dead() {  # waits until the program in the pane has ended, at most $1 seconds
  local limit=$(( $1 * 10 ))
  for _ in $(seq "$limit"); do
    [ "$(tmux -L "$tmux_socket" display-message -p -t e2e '#{pane_dead}')" = 1 ] && return 0
    sleep 0.1
  done
  return 1
}
tmux_wait_for() {  # waits until the pane shows a text, at most $2 seconds
  local limit=$(( $2 * 10 ))
  for _ in $(seq "$limit"); do
    tmux_capture | grep -F -- "$1" > /dev/null && return 0
    sleep 0.1
  done
  return 1
}

# Runs a command line in the terminal and keeps the pane as the program left it (no shell
# prompt, no message of tmux's); its exit status lands in $scratch/tmux.status.
tmux_run() {  # tmux_run "command line"
  rm -f "$scratch/tmux.status"
  tmux_start sh -c "$1; echo \$? > '$scratch/tmux.status'; exec sleep 600"
}
tmux_wait_status() {  # waits at most $1 seconds for the program to end; prints its status
  local limit=$(( $1 * 10 ))
  for _ in $(seq "$limit"); do
    if [ -s "$scratch/tmux.status" ]; then cat "$scratch/tmux.status"; return 0; fi
    sleep 0.1
  done
  echo timeout
  return 1
}
# Row n (from 1) of the pane, with its colours as SGR sequences.
tmux_row() { tmux_capture -e | sed -n "${1}p"; }

# Runs a command with its standard output on a terminal of its own (a pseudo-terminal made by
# script(1), which tells no size) and standard input from /dev/null; what the program sent
# lands in the file OUT byte for byte, its process id in ./pty.pid and, once it has ended,
# its exit status in ./pty.status, what it wrote on standard error in ./pty.errors. With
# PTY_CLOCK set, the whole runs under faketime -f "$PTY_CLOCK" (the process id is still the
# program's own, so that a signal sent to it reaches it).
# usage: [PTY_CLOCK="@2026-12-22 21:05:00 x20"] on_pty OUT command...
on_pty() {
  local out=$1; shift
  rm -f pty.pid pty.status
  {
    printf 'stty -onlcr\n'  # the bytes as sent, no CR put in front of a LF
    printf 'exec 2> /dev/null\n'  # nor the shell's word on how the program ended
    printf 'sh -c '\''echo $$ > pty.pid; exec "$0" "$@"'\'' '
    printf '%q ' "$@"
    printf '< /dev/null 2> pty.errors\necho $? > pty.status\n'
  } > pty.sh
  local clock=()
  if [ -n "${PTY_CLOCK:-}" ]; then need faketime; clock=(faketime -f "$PTY_CLOCK"); fi
  "${clock[@]}" script -qec "bash pty.sh" "$out.typescript" < /dev/null > /dev/null
  # script(1) frames the bytes with a line of its own before and after.
  perl -0777 -pe 's/\A[^\n]*\n//; s/\n?Script done [^\n]*\n\z//' "$out.typescript" > "$out"
  rm -f "$out.typescript"
}
